/*
 * Builds a report's default set-up and sends print() to one of three devices. The screen path only
 * starts the attached viewer's generation, the PDF path hands the report to ReportOutput, and the
 * printer path produces the whole document before printing a range of its pages. The bands and
 * groups are QObject children of the report and go with it.
 */
#include "reportengine/Report.h"

#include "reportengine/ReportBand.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportError.h"
#include "reportengine/ReportElement.h"
#include "reportengine/ReportGroup.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportProducer_p.h"
#include "reportengine/ReportViewer.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include <limits>

namespace ReportEngine {

Report::Report(QObject *parent)
    : QObject(parent), m_pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6.35, 6.35, 6.35, 6.35),
                                    QPageLayout::Millimeter),
      m_formatSettings(FormatSettings::fromLocale(QLocale())),
      m_pageHeader(new ReportBand(ReportBand::Type::PageHeader, QStringLiteral("pageHeader"), this)),
      m_detail(new ReportBand(ReportBand::Type::Detail, QStringLiteral("detail"), this)),
      m_pageFooter(new ReportBand(ReportBand::Type::PageFooter, QStringLiteral("pageFooter"), this)),
      m_summary(new ReportBand(ReportBand::Type::Summary, QStringLiteral("summary"), this)),
      m_pdfFileName(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                        .filePath(QStringLiteral("Report.pdf"))),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The print dialog offers "Report.pdf" when the user prints to a file.
    m_printer->setDocName(QStringLiteral("Report"));
}

// Defined here, where QPrinter is a complete type, because the unique_ptr must be able to delete
// it.
Report::~Report() = default;

ReportGroup *Report::addGroup(const QString &name, const QString &breakField)
{
    auto *group = new ReportGroup(name, breakField, this);
    // The list order is the nesting order, so outer groups must be added before inner ones.
    m_groups.append(group);
    return group;
}

ReportElement *Report::element(const QString &name) const
{
    // The search goes through all descendants; with a repeated name only one of the elements is
    // returned.
    return findChild<ReportElement *>(name);
}

std::unique_ptr<ReportDocument> Report::produce()
{
    // Each call uses a fresh producer: start() comes first, then pages are made until
    // producePage() returns false. An exception on the way destroys the producer and its partial
    // result.
    ReportProducer producer(*this);
    producer.start();
    while (producer.producePage()) {}
    return producer.takeDocument();
}

bool Report::print(int currentPage)
{
    switch (m_device) {
    case Device::Screen:
        // m_viewer is a QPointer, so it also reads as null after the viewer has been destroyed.
        if (!m_viewer)
            throw ReportError(QStringLiteral("O relatório não está ligado a um visualizador."));
        m_viewer->startGeneration();
        return true;
    case Device::PdfFile:
        ReportOutput::producePdf(*this, m_pdfFileName);
        return true;
    case Device::Printer:
        break;
    }
    if (m_showPrintDialog) {
        // Each dialog starts from every page: a range chosen for one print is not the next one's.
        m_printer->setPrintRange(QPrinter::AllPages);
        m_printer->setFromTo(0, 0);
        QPrintDialog dialog(m_printer.get());
        // A "current page" choice is offered only when the caller names a page.
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, currentPage > 0);
        dialog.setMinMax(1, std::numeric_limits<int>::max());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // Production waits until the dialog is accepted, so a cancelled print runs no event handlers.
    const std::unique_ptr<ReportDocument> document = produce();
    int from = 1;
    int to = document->pageCount();
    switch (m_printer->printRange()) {
    case QPrinter::PageRange:
        // An open end (0) reaches the first or the last page.
        from = std::max(1, m_printer->fromPage());
        // In a ten-page report, from 3 with an open end prints pages 3 to 10.
        to = m_printer->toPage() > 0 ? m_printer->toPage() : to;
        break;
    case QPrinter::CurrentPage:
        // Left over from printing a page shown earlier, with no page shown now: every page.
        if (currentPage > 0)
            from = to = currentPage;
        break;
    case QPrinter::AllPages:
    // A selection has no meaning of its own here and keeps the full range set above.
    case QPrinter::Selection:
        break;
    }
    ReportOutput::print(*document, *m_printer, from, to);
    return true;
}

} // namespace ReportEngine
