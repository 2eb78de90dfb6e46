/*
 * Sends a report to paper devices by two routes. PDF files go through the PDF writer, or through a
 * stream fed while the producer is still making pages; printing draws a finished document with
 * ReportPageRenderer. Page numbers are 1-based here and become 0-based indexes only when a page is
 * rendered.
 */
#include "reportengine/ReportOutput.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportError.h"
#include "reportengine/ReportPageRenderer_p.h"
#include "reportengine/ReportPdfStream_p.h"
#include "reportengine/ReportPdfWriter_p.h"
#include "reportengine/ReportProducer_p.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace ReportEngine {

namespace {

QPageLayout paperLayout(const ReportDocument &document)
{
    const QSizeF size = document.pageSize();
    // ExactMatch keeps the document's own size instead of snapping to a standard one that is
    // nearly equal.
    const QPageSize pageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(pageSize, size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
}

void renderPages(const ReportDocument &document, QPainter &painter, QPagedPaintDevice &device, int fromPage, int toPage,
                 double pixelsPerMm)
{
    // One renderer serves all the pages, so its fonts and buffers carry over.
    ReportPageRenderer renderer(document);
    for (int page = fromPage; page <= toPage; ++page) {
        // The painter's begin() has already opened the first page: three pages need two calls.
        if (page > fromPage)
            device.newPage();
        renderer.render(painter, page - 1, pixelsPerMm);
    }
}

} // namespace

namespace ReportOutput {

void writePdf(const ReportDocument &document, const QString &fileName, const QString &title)
{
    ReportPdfWriter(document).write(fileName, title);
}

std::unique_ptr<ReportDocument> producePdf(Report &report, const QString &fileName, const QString &title)
{
    ReportProducer producer(report);
    producer.start();
    // Declared after the producer, so when production throws, the stream is destroyed first, while
    // the producer it takes its document from still exists.
    ReportPdfStream stream(*producer.document(), fileName, title);
    while (producer.producePage())
        stream.publish();
    stream.finish();
    return producer.takeDocument();
}

void print(const ReportDocument &document, QPrinter &printer, int fromPage, int toPage)
{
    // Pages 0 to 99 of a five-page document become 1 to 5; 7 to 9 become 7 to 5, and the call
    // returns with the printer untouched.
    fromPage = std::max(1, fromPage);
    toPage = std::min(document.pageCount(), toPage);
    if (fromPage > toPage)
        return;
    // Puts the origin at the corner of the paper instead of the printable area, because page
    // coordinates count from the paper's edge. Both settings come before begin(), so they hold
    // from the first page.
    printer.setFullPage(true);
    printer.setPageLayout(paperLayout(document));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão."));
    // Dots per inch over 25.4 mm per inch: 600 dpi gives about 23.6 pixels per millimetre.
    renderPages(document, painter, printer, fromPage, toPage, printer.resolution() / 25.4);
    painter.end();
}

} // namespace ReportOutput

} // namespace ReportEngine
