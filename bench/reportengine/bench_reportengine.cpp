// Report engine benchmark: a synthetic report of the deboning-list shape produced to PDF.
//
//   bench_reportengine [runs]   10,000 rows: the engine (production and PDF) against a baseline that
//                               draws the same primitives straight onto QPdfWriter with no engine,
//                               median of `runs` (5) each; then starts itself with --large.
//   bench_reportengine --large  240,000 rows: time to the first page in the viewer, PDF time and
//                               peak resident memory of that process.
#include "SyntheticReport.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportViewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGlyphRun>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

using ReportEngine::PagePrimitive;
using ReportEngine::PageStyle;
using ReportEngine::ReportDocument;
namespace ReportOutput = ReportEngine::ReportOutput;
using ReportEngine::ReportViewer;

namespace {

// One point is 1/72 inch, about 0.353 mm. Font sizes and pen widths are in points, positions in
// millimetres.
constexpr double MmPerPoint = 25.4 / 72.0;

// A primitive as a program without an engine would hold it: its own text, a look (font, colour,
// pen and fill) from a small table.
struct Item
{
    PagePrimitive::Kind kind;
    // Index into Plain::looks. An image keeps its number here too, but no entry is guaranteed for
    // it.
    int look;
    Qt::Alignment alignment;
    // Position and extent in millimetres. For a line, w and h are the distance to its end point,
    // not a thickness.
    double x, y, w, h;
    QString text;
    int image;
};

// The pages of a document copied out of the engine. Entry n of looks and of images is style n and
// image n of the document, so the numbers in the items can be used unchanged.
struct Plain
{
    QVector<PageStyle> looks;
    QVector<QImage> images;
    QVector<QVector<Item>> pages;
};

// Runs outside the timed part of compare: the baseline should pay for drawing, not for unpacking
// the engine's pages.
Plain plainPages(const ReportDocument &doc)
{
    Plain plain;
    for (int i = 0; i < doc.pageCount(); ++i) {
        QVector<Item> items;
        for (const PagePrimitive &p : doc.page(i)) {
            const bool text = p.kind == PagePrimitive::Kind::Text || p.kind == PagePrimitive::Kind::PageNumber;
            if (text || p.kind != PagePrimitive::Kind::Image) {
                // Fills the table up to the wanted number without gaps. If the first primitive
                // uses style 3, styles 0 to 3 are copied, which keeps index and style number
                // equal.
                while (plain.looks.size() <= p.style)
                    plain.looks.append(doc.style(int(plain.looks.size())));
            }
            if (p.kind == PagePrimitive::Kind::Image) {
                while (plain.images.size() <= p.image)
                    plain.images.append(doc.image(int(plain.images.size())));
            }
            // Asking the document with the page index yields the finished text, including that of
            // page numbers.
            QString owned = doc.printedText(p, i);
            owned.detach(); // own the characters
            // Page numbers become ordinary texts here, so they can join a run with neighbouring
            // texts of the same look.
            items.append(Item{text ? PagePrimitive::Kind::Text : p.kind, p.style, p.alignment, p.x, p.y, p.w, p.h,
                              owned, p.image});
        }
        plain.pages.append(items);
    }
    return plain;
}

// The baseline: the drawing calls the engine's renderer makes (consecutive texts of one font as one
// glyph run, consecutive lines or frames of one pen in one call), from primitives held in memory.
// With `glyphRuns` false, each text is drawn with QPainter::drawText(rect, flags) instead.
void drawBaseline(const Plain &plain, const QString &fileName, bool glyphRuns)
{
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    // Zero margins put the origin at the corner of the paper, where the millimetre positions start
    // from.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    // Device units per millimetre, about 47.24 at 1200 dpi, so 10 mm become 472.4 units. Has to
    // change together with the resolution set above.
    const double s = 1200 / 25.4;
    // Raw fonts by look number, so that each is built once per file and not once per run of texts.
    QHash<int, QRawFont> fonts;
    // Buffers reused from call to call, as the engine's renderer does.
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    QVector<QRectF> rects;
    QVector<QLineF> lines;
    auto sameLook = [](const Item &a, const Item &b) { return a.kind == b.kind && a.look == b.look; };
    for (qsizetype page = 0; page < plain.pages.size(); ++page) {
        // The writer starts with its first page open, so a new one is requested from the second
        // page on.
        if (page > 0)
            writer.newPage();
        const QVector<Item> &items = plain.pages.at(page);
        // The loop has no increment: each pass handles the run from i up to end, and the last
        // statement moves i on to end.
        for (qsizetype i = 0; i < items.size();) {
            const Item &first = items.at(i);
            // plainPages adds no look for the sake of an image, so a lookup could go past the
            // table; images get a default style instead.
            const PageStyle &look = first.kind == PagePrimitive::Kind::Image ? PageStyle() : plain.looks.at(first.look);
            qsizetype end = i + 1;
            // Extends the run while kind and look stay the same. Three texts of look 2 followed by
            // a line give end = i + 3. Order on the page is kept, since only neighbours are
            // joined.
            while (end < items.size() && sameLook(items.at(end), first))
                ++end;
            switch (first.kind) {
            case PagePrimitive::Kind::Text:
            case PagePrimitive::Kind::PageNumber: {
                painter.setPen(look.color);
                if (!glyphRuns) {
                    QFont f = look.font;
                    // The conversion to device units and back cancels out: 8 points are 133.3
                    // units, and 133.3 * 72 / 1200 is 8 again.
                    f.setPointSizeF(look.font.pointSizeF() * MmPerPoint * s * 72.0 / 1200);
                    painter.setFont(f);
                    for (qsizetype k = i; k < end; ++k) {
                        const Item &it = items.at(k);
                        // Clipping is off because the glyph route does not clip either; a text
                        // wider than its box is drawn whole in both.
                        painter.drawText(QRectF(it.x * s, it.y * s, it.w * s, it.h * s),
                                         int(it.alignment | Qt::AlignTop) | Qt::TextDontClip, it.text);
                    }
                    break;
                }
                auto f = fonts.find(first.look);
                if (f == fonts.end()) {
                    QRawFont raw = QRawFont::fromFont(look.font);
                    // The size is given in device units here: 8 points become 133.3 pixels at 1200
                    // dpi.
                    raw.setPixelSize(look.font.pointSizeF() * MmPerPoint * s);
                    f = fonts.insert(first.look, raw);
                }
                // Resizing to zero empties the buffer but keeps its memory for the next run.
                glyphs.resize(0);
                positions.resize(0);
                for (qsizetype k = i; k < end; ++k) {
                    const Item &it = items.at(k);
                    // Maps characters to glyphs directly, without the shaping and layout that
                    // drawText goes through.
                    const QVector<quint32> g = f->glyphIndexesForString(it.text);
                    // Design metrics give advances that are not adjusted to the pixel grid.
                    const QVector<QPointF> advances = f->advancesForGlyphIndexes(g, QRawFont::UseDesignMetrics);
                    double width = 0;
                    for (const QPointF &a : advances)
                        width += a.x();
                    double x = it.x * s;
                    // The offset comes from the measured width. In a box of 800 units a text 500
                    // wide moves by 300 when right-aligned and by 150 when centred; otherwise it
                    // starts at the left edge.
                    if (it.alignment & Qt::AlignRight)
                        x += it.w * s - width;
                    else if (it.alignment & Qt::AlignHCenter)
                        x += (it.w * s - width) / 2;
                    for (qsizetype n = 0; n < g.size(); ++n) {
                        glyphs.append(g.at(n));
                        // Glyphs are placed by their baseline, so the ascent is added to the top
                        // of the box.
                        positions.append(QPointF(x, it.y * s + f->ascent()));
                        x += advances.at(n).x();
                    }
                }
                {
                    QGlyphRun run;
                    run.setRawFont(*f);
                    run.setGlyphIndexes(glyphs);
                    run.setPositions(positions);
                    // The positions are already absolute on the page, hence the zero origin.
                    painter.drawGlyphRun(QPointF(0, 0), run);
                }
                break;
            }
            case PagePrimitive::Kind::Rect:
            case PagePrimitive::Kind::Line: {
                // A width of zero means no outline at all, not Qt's thinnest pen. Otherwise points
                // become device units: 0.5 points are about 8.3.
                QPen pen = look.penWidth > 0 ? QPen(look.color, look.penWidth * MmPerPoint * s) : QPen(Qt::NoPen);
                // Qt's default square cap would lengthen each line by half the pen width at both
                // ends.
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                painter.setBrush(look.fill.isValid() ? QBrush(look.fill) : QBrush(Qt::NoBrush));
                if (first.kind == PagePrimitive::Kind::Rect) {
                    rects.resize(0);
                    for (qsizetype k = i; k < end; ++k) {
                        const Item &it = items.at(k);
                        rects.append(QRectF(it.x * s, it.y * s, it.w * s, it.h * s));
                    }
                    painter.drawRects(rects.constData(), int(rects.size()));
                } else {
                    lines.resize(0);
                    for (qsizetype k = i; k < end; ++k) {
                        const Item &it = items.at(k);
                        lines.append(QLineF(it.x * s, it.y * s, (it.x + it.w) * s, (it.y + it.h) * s));
                    }
                    painter.drawLines(lines.constData(), int(lines.size()));
                }
                break;
            }
            case PagePrimitive::Kind::Image:
                for (qsizetype k = i; k < end; ++k) {
                    const Item &it = items.at(k);
                    painter.drawImage(QRectF(it.x * s, it.y * s, it.w * s, it.h * s), plain.images.at(it.image));
                }
                break;
            }
            i = end;
        }
    }
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; main sees
// to that by raising the run count to at least 1. For an even count the upper middle value is
// returned.
double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Processor time of this process (user and system), in milliseconds: steadier than the wall clock
// on a machine shared with other work.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are added separately: 1 s and 250,000 µs give 1000 + 250 = 1250 ms.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Runs `work` and returns its wall-clock and processor time in milliseconds.
template<class F> std::pair<double, double> timed(F work)
{
    // The wall clock counts whole milliseconds, while the processor time keeps fractions. Results
    // of the work leave through what the lambda captures.
    QElapsedTimer wall;
    wall.start();
    const double cpu = cpuMs();
    work();
    return {double(wall.elapsed()), cpuMs() - cpu};
}

// Reads the kernel's high-water mark of resident memory, a line of the form "VmHWM: 123456 kB",
// and returns the number, or -1 if the file or the line is missing. The mark does not fall when
// memory is freed, so it covers the process from its start.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Each run times the engine first and then both baselines on the pages that run produced, so the
// sides draw the same content and share the state of the machine.
int compare(int runs, const QString &dir)
{
    SyntheticRows rows(10000);
    const auto report = makeSyntheticReport(&rows);
    QVector<double> engineWall, engineCpu, baseWall, baseCpu, plainWall, plainCpu;
    int pages = 0;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<ReportDocument> doc;
        // The document is declared outside the lambda because its page count and its pages are
        // needed after the timing.
        auto [w, c] = timed([&] {
            doc = report->produce();
            ReportOutput::writePdf(*doc, dir + QStringLiteral("/engine.pdf"));
        });
        engineWall.append(w);
        engineCpu.append(c);
        pages = doc->pageCount();

        const Plain items = plainPages(*doc);
        // w and c are reused by assigning through std::tie, as a structured binding cannot be
        // bound a second time.
        std::tie(w, c) = timed([&] { drawBaseline(items, dir + QStringLiteral("/baseline.pdf"), true); });
        baseWall.append(w);
        baseCpu.append(c);
        std::tie(w, c) = timed([&] { drawBaseline(items, dir + QStringLiteral("/plain.pdf"), false); });
        plainWall.append(w);
        plainCpu.append(c);
    }
    std::printf("10,000 rows, %d pages, median of %d runs (wall clock / processor time):\n", pages, runs);
    std::printf("  engine (production + PDF)               %7.0f / %7.0f ms\n", median(engineWall), median(engineCpu));
    std::printf("  baseline (same primitives, no engine)   %7.0f / %7.0f ms\n", median(baseWall), median(baseCpu));
    std::printf("  ratio engine / baseline                 %7.2f / %7.2f   (target <= 1.30)\n",
                median(engineWall) / median(baseWall), median(engineCpu) / median(baseCpu));
    std::printf("  reference: baseline with QPainter::drawText(rect, flags) per text %7.0f / %7.0f ms\n",
                median(plainWall), median(plainCpu));
    // The child process writes to the same output. Text left in this buffer could otherwise appear
    // after the child's lines when the output goes to a file.
    std::fflush(stdout);
    return 0;
}

// Measures the viewer first, then production and PDF drawing apart from each other, and prints
// their sum against the target.
int large(const QString &dir)
{
    SyntheticRows rows(240000);
    const auto report = makeSyntheticReport(&rows);
    {
        // The scope destroys the viewer before the full production starts.
        ReportViewer viewer;
        viewer.resize(1000, 800);
        viewer.setReport(report.get());
        viewer.show();
        QElapsedTimer t;
        t.start();
        report->print();
        // repaint paints at once, unlike update, which waits for the event loop; so the time
        // includes the drawing of the page.
        viewer.repaint();
        const qint64 firstPage = t.elapsed();
        std::printf("240,000 rows: first page shown in the viewer after %lld ms (page %d of %d so far; target < 500)\n",
                    firstPage, viewer.absolutePageNo(), viewer.pageCount());
    }
    std::unique_ptr<ReportDocument> doc;
    const auto [produceWall, produceCpu] = timed([&] { doc = report->produce(); });
    const auto [pdfWall, pdfCpu] = timed([&] { ReportOutput::writePdf(*doc, dir + QStringLiteral("/large.pdf")); });
    std::printf("240,000 rows, %d pages: PDF in %.0f ms wall clock, %.0f ms processor (target < 30000)\n",
                doc->pageCount(), produceWall + pdfWall, produceCpu + pdfCpu);
    std::printf("  production %.0f / %.0f ms, PDF drawing %.0f / %.0f ms, pages held in %.1f MB\n", produceWall,
                produceCpu, pdfWall, pdfCpu, doc->encodedSize() / 1048576.0);
    // The peak belongs to the whole process, so the viewer part above counts towards it as well.
    std::printf("  peak resident memory %.0f MB (target < 400)\n", peakResidentKb() / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The viewer is a widget, so a full QApplication is needed here.
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    // Checked first: this is how the program recognises that it was started by itself, and it
    // keeps the child from starting another.
    if (args.contains(QStringLiteral("--large")))
        return large(dir.path());
    // Text that is not a number converts to 0 and is raised to 1, so the medians have a value to
    // work on.
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 5;
    compare(runs, dir.path());
    // The large case gets a process of its own so that its peak memory does not include what
    // compare used.
    QProcess self;
    self.setProcessChannelMode(QProcess::ForwardedChannels);
    self.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--large")});
    // -1 switches off the default limit of 30 seconds, which the large run may exceed.
    self.waitForFinished(-1);
    return self.exitCode();
}
