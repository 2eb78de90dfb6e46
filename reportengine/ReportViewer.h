#pragma once

#include <QColor>
#include <QVector>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <memory>

class QScrollArea;
class QTimer;
class QWheelEvent;

namespace ReportEngine {

class Report;
class ReportDocument;
class ReportPageWidget;
class ReportProducer;

// The screen device of a report: a scrollable view of one page at a time.
//
// Attach a report with setReport(); the report's print() (device Screen) then makes the viewer
// generate the pages: the first page shows as soon as it exists and the rest is produced in slices
// between which the event loop runs (no threads), the status text telling the progress.
//
// Pages are numbered from 1. Paging while the pages are still being generated moves among the
// pages that exist; gotoPage() past the last page shows the last one, below 1 the first.
//
// The page view scrolls in pixels. For the vertical direction: verticalPosition() runs from 0 to
// verticalRange() - visibleHeight() (the bottom); setVerticalPosition() holds any request within
// that range; verticalLineStep() is one line step. The horizontal direction is the same with
// visibleWidth().
class ReportViewer : public QWidget
{
    Q_OBJECT
public:
    enum class ZoomSetting {
        PageWidth, // the page fills the width of the view
        WholePage, // the whole page is visible
        Percentage // zoomPercentage() of its printed size
    };

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    // Attaches the report (not owned); the viewer becomes its screen device. Null detaches.
    void setReport(Report *report);
    Report *report() const;

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void gotoPage(int absolutePageNo);
    // The page shown, from 1; 0 while there is none.
    int absolutePageNo() const { return m_pageNo; }
    // Pages generated so far.
    int pageCount() const;
    bool isGenerating() const;
    // The message of the failure that stopped the last generation; empty when it did not fail.
    QString failure() const { return m_failure; }
    // True while events run from inside a step of the generation (a data source that lets them
    // through while it reads): the generation can be neither completed nor started again from there.
    bool isInsideGeneration() const { return m_busy; }
    // Produces the pages not generated yet at once, without returning to the event loop; a failure
    // is reported as in generation by slices.
    void completeGeneration();
    // Stops a generation in progress for good: no more rows are read or pages made, the pages made
    // so far are dropped (a report stopped half-way is never shown as a whole one) and nothing is
    // reported. Called from inside the generation (a data source that lets events run while it
    // reads), the stop takes effect as soon as the generation returns to the viewer.
    void stopGeneration();

    // Prints the attached report with its own print settings, the page shown passed as current
    // page: the report is produced again (its events run again) on the printer, and its device is
    // set back to the screen afterwards. Returns false when there is no report, when pages are
    // still being generated (the status text says so) or when the user cancelled the print dialog;
    // failures throw.
    bool print();

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    // Setting a percentage switches to ZoomSetting::Percentage; requests outside 25..250 go to the
    // nearer limit.
    int zoomPercentage() const { return m_zoomPercentage; }
    void setZoomPercentage(int percentage);
    static constexpr int MinimumZoom = 25;
    static constexpr int MaximumZoom = 250;

    // "Gerando página N... (R linhas lidas)", "Página N de M", "Imprimindo..." or the message of a
    // failure.
    QString statusText() const { return m_statusText; }

    int verticalPosition() const;
    void setVerticalPosition(int position);
    int verticalRange() const;
    int verticalLineStep() const;
    int visibleHeight() const;
    int horizontalPosition() const;
    void setHorizontalPosition(int position);
    int horizontalRange() const;
    int horizontalLineStep() const;
    int visibleWidth() const;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor pageColor() const { return m_pageColor; }
    void setPageColor(const QColor &color);
    // Pixels left free around the page.
    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);

    // The document shown (pages generated so far), or null.
    const ReportDocument *document() const;

    // Boxes (millimetres on the page) marked over page `pageNo` (from 1) whenever it shows, such as
    // what a search found; the box numbered `current` (or none for -1) stands out. No boxes, no marks.
    void setHighlights(int pageNo, const QVector<QRectF> &boxes, int current = -1);
    // Scrolls the page shown so that the box (millimetres on the page) is in view.
    void ensureVisible(const QRectF &box);

signals:
    void pageChanged();
    void statusChanged();
    // Generation added pages: pageCount() grew.
    void pagesAdded();
    // Generation stopped by a failure; the message is also the status text.
    void generationFailed(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Report;

    void startGeneration();
    void generateSlice(int milliseconds);
    void failGeneration(const QString &message);
    void dropGeneration();
    QSizeF paperSize() const;
    double pixelsPerMm() const;
    void showPage(int pageNo);
    // The wheel turned past the end of the page shown goes on to the next page (from its top), and
    // past its top back to the previous one (at its bottom). False when the view scrolls instead.
    bool turnPageByWheel(const QWheelEvent &event);
    void setStatusText(const QString &text);
    void updatePageGeometry();

    QPointer<Report> m_report;
    std::unique_ptr<ReportProducer> m_producer;
    std::unique_ptr<ReportDocument> m_document;
    QScrollArea *m_scrollArea;
    ReportPageWidget *m_pageWidget;
    QTimer *m_sliceTimer;
    int m_pageNo = 0;
    bool m_busy = false; // a step of the generation runs: events its data source lets run must not start another
    bool m_stopRequested = false;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    QString m_statusText;
    QString m_failure;
    QColor m_backgroundColor;
    QColor m_pageColor = Qt::white;
    int m_deadSpace = 30;
};

} // namespace ReportEngine
