#pragma once

#include "reportengine/ReportFormat.h"
#include "reportengine/ReportViewer.h"

#include <QVector>
#include <QObject>
#include <QPageLayout>
#include <QPointer>

#include <memory>

class QPrinter;

namespace ReportEngine {

class ReportBand;
class ReportDataSource;
class ReportDocument;
class ReportElement;
class ReportGroup;

// A banded report, held as data: page set-up, the page header, nested groups (outermost first),
// the detail band, the page footer and the summary, each band holding named elements. Producing it
// (see ReportProducer) walks the data source and yields pages of draw primitives that the devices
// render: the screen (ReportViewer), the printer and a PDF file.
//
// Events: beforePrint() before each production; the beforePrint() of a band before each printing of
// it (the page header before each page, the summary once). Handlers may change elements and open
// data; an exception thrown there stops the production and reaches the caller (on screen, the
// viewer's generationFailed() signal).
class Report : public QObject
{
    Q_OBJECT
public:
    enum class Device { Screen, Printer, PdfFile };

    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // A4 portrait with four margins of 6.35 mm unless changed.
    QPageLayout pageLayout() const { return m_pageLayout; }
    void setPageLayout(const QPageLayout &layout) { m_pageLayout = layout; }

    ReportDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(ReportDataSource *source) { m_dataSource = source; } // not owned

    FormatSettings formatSettings() const { return m_formatSettings; }
    void setFormatSettings(const FormatSettings &settings) { m_formatSettings = settings; }

    ReportBand *pageHeaderBand() const { return m_pageHeader; }
    ReportBand *detailBand() const { return m_detail; }
    ReportBand *pageFooterBand() const { return m_pageFooter; }
    ReportBand *summaryBand() const { return m_summary; }

    // Adds a group inside those added before it.
    ReportGroup *addGroup(const QString &name, const QString &breakField);
    QVector<ReportGroup *> groups() const { return m_groups; }

    // The element of that name in any band, region or sub-report, or null.
    ReportElement *element(const QString &name) const;
    template<class T> T *element(const QString &name) const { return qobject_cast<T *>(element(name)); }

    // Output device of print(). Screen by default.
    Device device() const { return m_device; }
    void setDevice(Device device) { m_device = device; }

    // File written by the PDF device; "Report.pdf" in the user's documents folder by default.
    QString pdfFileName() const { return m_pdfFileName; }
    void setPdfFileName(const QString &fileName) { m_pdfFileName = fileName; }

    // The report's own print settings (printer, copies, ...), used whenever it goes to a printer.
    QPrinter *printer() const { return m_printer.get(); }
    // Whether printing asks the user first (printer, pages, copies); on by default.
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool on) { m_showPrintDialog = on; }

    // Produces the report to its device.
    // - Screen: the attached viewer generates its pages; this returns once the first page shows.
    //   Failures of the generation reach the viewer's generationFailed() signal and status text;
    //   only a report without a viewer throws.
    // - Printer: prints with the report's print settings, after the print dialog when it is on;
    //   `currentPage` (1-based, 0 for none) is the page a "current page" choice prints.
    // - PdfFile: writes pdfFileName().
    // Returns false when the user cancelled the print dialog. Printer and PDF failures throw
    // (ReportError or whatever an event handler threw).
    bool print(int currentPage = 0);

    // Produces the whole report synchronously.
    std::unique_ptr<ReportDocument> produce();

    // The viewer showing this report as its screen device, if any (set by ReportViewer::setReport).
    ReportViewer *viewer() const { return m_viewer; }

signals:
    void beforePrint();

private:
    friend class ReportViewer;

    QPageLayout m_pageLayout;
    ReportDataSource *m_dataSource = nullptr;
    FormatSettings m_formatSettings;
    ReportBand *m_pageHeader;
    ReportBand *m_detail;
    ReportBand *m_pageFooter;
    ReportBand *m_summary;
    QVector<ReportGroup *> m_groups;
    Device m_device = Device::Screen;
    QString m_pdfFileName;
    std::unique_ptr<QPrinter> m_printer;
    bool m_showPrintDialog = true;
    QPointer<ReportViewer> m_viewer;
};

} // namespace ReportEngine
