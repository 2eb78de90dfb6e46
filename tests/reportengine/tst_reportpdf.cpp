/*
 * Writes report documents to PDF through ReportOutput::writePdf and checks the files with the
 * poppler command-line tools: pixels, word positions, extracted text, embedded fonts and page
 * data. initTestCase builds one two-page document and writes it once; m_doc and m_pdf then serve
 * the pixel, position and text tests, which do not change them. The remaining tests build their
 * own documents in the same temporary directory. The pixel check rasterises a page twice, once by
 * pdftoppm and once by ReportPageRenderer, and compares the two in both directions. Expected
 * words, edges and font counts come from makeDocument, so a change there has to be carried into
 * the tests.
 */
#include "ReportTestSupport.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportPageRenderer_p.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportEngine;
using ReportTestSupport::shape;

// The PDF file the engine writes itself, read back with the poppler tools: pages that look as the
// painter draws them on screen, texts where their boxes and alignment put them, fonts embedded as
// subsets with their text mapping.
class tst_ReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesLookAsThePainterDrawsThem();
    void faceWithoutTrueTypeOutlinesIsDrawnAsShapes();
    void textsSitInTheirBoxes_data();
    void textsSitInTheirBoxes();
    void textReadsBackFromEmbeddedSubsets();
    void emptyDocumentIsOneBlankPage();
    void textsInAnyScriptAreWritten_data();
    void textsInAnyScriptAreWritten();

private:
    static QByteArray run(const QString &program, const QStringList &arguments);
    static PagePrimitive text(int style, const QString &text, double x, double y, double w,
                              Qt::Alignment alignment = Qt::AlignLeft,
                              PagePrimitive::Kind kind = PagePrimitive::Kind::Text);
    static QFont font(double points, bool bold = false, bool italic = false, bool underline = false);
    // Two A4 pages with what reports draw: texts of several styles, faces and alignments (accents,
    // composite glyphs, a colour, an underline, control characters from the data), page numbers,
    // filled and framed boxes (one filled with a transparent colour), lines and a logo with a
    // transparent part.
    static std::unique_ptr<ReportDocument> makeDocument();
    // A page in grey levels, one byte a pixel, row after row.
    static QByteArray pdfPage(const QString &pdf, int page, QSize &size);
    static QByteArray painterPage(const ReportDocument &doc, int page, QSize size);
    // Dark pixels of `a` with no dark or grey pixel of `b` one pixel around them.
    static int unmatchedInk(const QByteArray &a, const QByteArray &b, QSize size, int *ink);
    // Every mark the painter makes is in the PDF within a pixel at 200 dpi, and the other way round.
    static void compareWithPainter(const ReportDocument &doc, const QString &file);

    // Used both for pdftoppm and for the painter's scale, so that a pixel means the same place in
    // both pictures. One pixel is 25.4 / 200 = 0.127 mm.
    static constexpr int Dpi = 200;
    // PDF lengths are in points of 1/72 inch, while the documents here are laid out in
    // millimetres: 210 mm is 595.276 pt.
    static constexpr double PointsPerMm = 72.0 / 25.4;
    // Holds the PDFs the tests write and is deleted with its contents when the test object goes.
    QTemporaryDir m_dir;
    QString m_pdf;
    std::unique_ptr<ReportDocument> m_doc;
};

// Runs a tool without a shell and returns its standard output. A tool that cannot start, takes
// over 30 seconds or exits with a non-zero code gives an empty array, so callers see such a
// failure as missing output.
QByteArray tst_ReportPdf::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The box is always 6 mm high. The default arguments give plain left-aligned text; PageNumber is
// the other kind passed here.
PagePrimitive tst_ReportPdf::text(int style, const QString &text, double x, double y, double w, Qt::Alignment alignment,
                                  PagePrimitive::Kind kind)
{
    PagePrimitive p = shape(kind, style, x, y, w, 6);
    p.text = text;
    p.alignment = alignment;
    return p;
}

QFont tst_ReportPdf::font(double points, bool bold, bool italic, bool underline)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// Both pages get the same primitives; they differ just in the number put into the PageNumber text.
// The text styles use four faces, as the title and the underlined style share the bold one at two
// sizes, and textReadsBackFromEmbeddedSubsets counts on that number.
std::unique_ptr<ReportDocument> tst_ReportPdf::makeDocument()
{
    auto doc = std::make_unique<ReportDocument>(QSizeF(210, 297));
    const int body = doc->addStyle({font(8), Qt::black, 0, QColor()});
    const int title = doc->addStyle({font(14, true), Qt::black, 0, QColor()});
    const int italic = doc->addStyle({font(9, false, true), QColor(180, 0, 0), 0, QColor()});
    const int underlined = doc->addStyle({font(10, true, false, true), Qt::black, 0, QColor()});
    QFont light(QStringLiteral("DejaVu Sans")); // a face whose glyph offsets are short ones
    light.setWeight(QFont::ExtraLight);
    light.setPointSizeF(12);
    const int thin = doc->addStyle({light, Qt::black, 0, QColor()});
    const int frame = doc->addStyle({QFont(), Qt::black, 1.5, QColor()});
    const int band = doc->addStyle({QFont(), Qt::black, 0.5, QColor(200, 200, 200)});
    const int fill = doc->addStyle({QFont(), Qt::black, 0, QColor(60, 60, 60)});
    // Qt::transparent is a valid colour, black with alpha 0, unlike the invalid QColor() of the
    // other styles. A writer that dropped the alpha would paint a black box here, and the
    // comparison would report it as extra ink.
    const int clear = doc->addStyle({QFont(), Qt::black, 1, QColor(Qt::transparent)});
    QImage logo(60, 30, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before the two boxes are drawn. Columns
    // 40 to 44, and those from 45 on above and below the black box, stay transparent.
    logo.fill(Qt::transparent);
    {
        // The scope ends the painter before the image is handed to the document.
        QPainter painter(&logo);
        painter.fillRect(0, 0, 40, 30, QColor(150, 20, 30));
        painter.fillRect(45, 10, 15, 10, Qt::black);
    }
    const int image = doc->addImage(logo);
    for (int page = 0; page < 2; ++page) {
        QByteArray encoded;
        // 60 x 30 pixels go into 30 x 15 mm, two pixels a millimetre both ways, so the logo keeps
        // its proportions.
        PagePrimitive picture = shape(PagePrimitive::Kind::Image, body, 10, 10, 30, 15);
        picture.image = image;
        ReportDocument::encode(encoded, picture);
        ReportDocument::encode(
            encoded, text(title, QStringLiteral("Mapeamento de Quartos Desossados"), 60, 12, 140, Qt::AlignRight));
        ReportDocument::encode(encoded, shape(PagePrimitive::Kind::Rect, band, 10, 30, 190, 10));
        ReportDocument::encode(encoded,
                               text(underlined, QStringLiteral("OP: 2 DESOSSA - Abate: 15/12/2026"), 12, 32, 120));
        for (int row = 0; row < 30; ++row) {
            // Rows are 7 mm apart, from 45 mm to 45 + 29 * 7 = 248 mm. Each has a 6 mm text box
            // with a line at its foot, so the last line is at 254 mm, inside the frame that ends
            // at 268 mm.
            const double y = 45 + row * 7;
            ReportDocument::encode(encoded, text(body, QString::number(100 + row), 10, y, 20, Qt::AlignRight));
            ReportDocument::encode(encoded, text(body, QStringLiteral("Peça %1 — ç ã é").arg(row), 35, y, 60));
            // Row 1 gives 1000 * 1 + 7, printed as "1007,500", with its right edge at 100 + 30 =
            // 130 mm. textsSitInTheirBoxes looks for exactly this word.
            ReportDocument::encode(
                encoded, text(body, QStringLiteral("%1,500").arg(1000 * row + 7), 100, y, 30, Qt::AlignRight));
            ReportDocument::encode(encoded,
                                   text(italic, QStringLiteral("MI - MERCADO INTERNO"), 135, y, 65, Qt::AlignHCenter));
            ReportDocument::encode(encoded, shape(PagePrimitive::Kind::Line, frame, 10, y + 6, 190, 0));
        }
        ReportDocument::encode(encoded, text(thin, QStringLiteral("Observação: lote ÁÉÍ"), 62, 272, 80));
        // The carriage return, line feed and tab must come out as white space on a single line,
        // not as line breaks or missing glyphs.
        ReportDocument::encode(encoded, text(body, QStringLiteral("Linha um\r\nlinha dois\tfim"), 10, 262, 80));
        ReportDocument::encode(encoded, shape(PagePrimitive::Kind::Rect, frame, 8, 28, 194, 240));
        ReportDocument::encode(encoded, shape(PagePrimitive::Kind::Rect, fill, 10, 272, 50, 4));
        ReportDocument::encode(encoded, shape(PagePrimitive::Kind::Rect, clear, 150, 250, 40, 15));
        // A width of 0 makes the line vertical, as a height of 0 makes the row lines horizontal.
        ReportDocument::encode(encoded, shape(PagePrimitive::Kind::Line, frame, 100, 270, 0, 15));
        // The placeholders stay in the encoded page and are filled in at output with the page's
        // number and the page count, giving "1 de 2" on the first page.
        ReportDocument::encode(encoded, text(body, QStringLiteral("%1 de %2"), 160, 280, 40, Qt::AlignRight,
                                             PagePrimitive::Kind::PageNumber));
        doc->appendPage(encoded);
    }
    doc->setComplete();
    return doc;
}

// Pages count from 1 here, as pdftoppm counts them, but from 0 in painterPage. The size is read
// from the picture's header and is left as it was when the tool fails.
QByteArray tst_ReportPdf::pdfPage(const QString &pdf, int page, QSize &size)
{
    const QByteArray pgm = run(QStringLiteral("pdftoppm"), {"-r", QString::number(Dpi), "-gray", "-f",
                                                            QString::number(page), "-l", QString::number(page), pdf});
    // Pixel bytes can equal a newline too, so the split may cut the picture into many pieces; just
    // the three header lines in front are used.
    const QList<QByteArray> head = pgm.split('\n').mid(0, 3); // P5, width height, 255
    if (head.size() < 3 || head.at(0) != "P5")
        return QByteArray();
    const QList<QByteArray> dims = head.at(1).split(' ');
    size = QSize(dims.at(0).toInt(), dims.at(1).toInt());
    // The pixels are taken from the end by their number, width times height, so newline bytes
    // among them do no harm. An A4 page of 1654 x 2339 pixels gives 3868706 bytes.
    return pgm.right(qsizetype(size.width()) * size.height());
}

// The size has to be the one pdfPage returned, since unmatchedInk compares the two arrays index by
// index.
QByteArray tst_ReportPdf::painterPage(const ReportDocument &doc, int page, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale is in pixels a millimetre: 200 / 25.4 is about 7.87.
        ReportPageRenderer(doc).render(painter, page, Dpi / 25.4);
    }
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    // QImage pads its rows to a multiple of four bytes, so a row 1654 pixels wide takes 1656.
    // Copying the width alone keeps the array as dense as the one from pdfPage.
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    return pixels;
}

// Both arrays must hold width times height bytes, and ink must point to an int, which is
// overwritten with the number of dark pixels in the first picture. The result depends on the order
// of the arguments, so callers run it both ways.
int tst_ReportPdf::unmatchedInk(const QByteArray &a, const QByteArray &b, QSize size, int *ink)
{
    const int w = size.width();
    int unmatched = 0;
    *ink = 0;
    // The outermost pixels are left out so that the 3 x 3 neighbourhood below stays inside the
    // arrays.
    for (int y = 1; y + 1 < size.height(); ++y) {
        for (int x = 1; x + 1 < w; ++x) {
            // Below 100 counts as ink, while anything below 170 is enough for a match, so edges
            // smoothed differently still agree: 90 in one picture is matched by 150 in the other.
            // The dark red text turns into a grey near 60 and is ink; the band's grey of 200 is
            // neither. The cast matters where char is signed, as 200 would read as -56 and pass
            // for dark.
            if (quint8(a.at(y * w + x)) >= 100)
                continue;
            ++*ink;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = quint8(b.at((y + dy) * w + x + dx)) < 170;
            }
            unmatched += found ? 0 : 1;
        }
    }
    return unmatched;
}

// A failed check returns from this helper alone: the test is marked as failed, but the calling
// test function goes on.
void tst_ReportPdf::compareWithPainter(const ReportDocument &doc, const QString &file)
{
    for (int page = 0; page < doc.pageCount(); ++page) {
        QSize size;
        const QByteArray pdf = pdfPage(file, page + 1, size);
        QVERIFY2(!pdf.isEmpty(), "pdftoppm could not read the page");
        const QByteArray painted = painterPage(doc, page, size);
        int pdfInk = 0, paintedInk = 0;
        // Painted ink absent from the PDF is counted first, then PDF ink the painter did not make;
        // one direction alone would miss either lost or added marks.
        const int missing = unmatchedInk(painted, pdf, size, &paintedInk);
        const int extra = unmatchedInk(pdf, painted, size, &pdfInk);
        // Guards against comparing two nearly blank pages, and keeps the limit below from being 0
        // for the painted side.
        QVERIFY2(paintedInk > 1000, qPrintable(QString::number(paintedInk)));
        // The limits are whole-number divisions: 50000 dark pixels allow 49 unmatched ones, 1500
        // allow none.
        QVERIFY2(missing < paintedInk / 1000 && extra < pdfInk / 1000,
                 qPrintable(QStringLiteral("page %1: %2 of %3 painted dark pixels not in the PDF, %4 of %5 "
                                           "in the PDF not painted")
                                .arg(page + 1)
                                .arg(missing)
                                .arg(paintedInk)
                                .arg(extra)
                                .arg(pdfInk)));
    }
}

// Runs before the tests. A skip here skips them all, so none of them runs without the shared PDF.
void tst_ReportPdf::initTestCase()
{
    for (const char *tool : {"pdftotext", "pdftoppm", "pdffonts"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP("the poppler tools (poppler-utils) are not installed");
    }
    m_doc = makeDocument();
    m_pdf = m_dir.filePath(QStringLiteral("out.pdf"));
    ReportOutput::writePdf(*m_doc, m_pdf, QStringLiteral("Relatório R13"));
}

// Texts, boxes, fills, lines, underlines, the logo and its transparent part.
void tst_ReportPdf::pagesLookAsThePainterDrawsThem()
{
    compareWithPainter(*m_doc, m_pdf);
}

// A face without TrueType outlines (here a CFF one) cannot be embedded as the others are: its
// glyphs are drawn as shapes, so the page still shows the text.
void tst_ReportPdf::faceWithoutTrueTypeOutlinesIsDrawnAsShapes()
{
    // The result is -1 when the font cannot be loaded; the check stops the test before another
    // face could stand in for the CFF one.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/opentype/freefont/FreeSans.otf"));
    QVERIFY2(id >= 0, "FreeSans.otf (fonts-freefont-otf) is missing");
    QFont cff(QFontDatabase::applicationFontFamilies(id).value(0));
    cff.setPointSizeF(16);
    ReportDocument doc(QSizeF(210, 297));
    const int style = doc.addStyle({cff, Qt::black, 0, QColor()});
    QByteArray encoded;
    ReportDocument::encode(encoded, text(style, QStringLiteral("Câmara 12 - Peça"), 20, 20, 150, Qt::AlignRight));
    ReportDocument::encode(encoded, text(style, QStringLiteral("Lote 7"), 20, 40, 150));
    doc.appendPage(encoded);
    doc.setComplete();
    const QString file = m_dir.filePath(QStringLiteral("cff.pdf"));
    ReportOutput::writePdf(doc, file);

    compareWithPainter(doc, file);
    const QString fonts = QString::fromUtf8(run(QStringLiteral("pdffonts"), {file}));
    // Glyphs drawn as shapes need no font object, so the family must not appear in the list
    // pdffonts prints.
    QVERIFY2(!fonts.contains(QStringLiteral("FreeSans")), qPrintable(fonts));
}

// Edges come from the boxes in makeDocument: 35 is the x of the row text, 130 is 100 + 30, and 200
// is 60 + 140 for the title and 160 + 40 for the page number. An edge of 0 marks the centred case,
// which is checked by its middle.
void tst_ReportPdf::textsSitInTheirBoxes_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("edgeMm");
    QTest::addColumn<bool>("rightEdge");
    QTest::newRow("left aligned") << QStringLiteral("Peça") << 35.0 << false;
    QTest::newRow("right aligned") << QStringLiteral("1007,500") << 130.0 << true;
    QTest::newRow("right aligned, bold, large") << QStringLiteral("Desossados") << 200.0 << true;
    QTest::newRow("centred, italic") << QStringLiteral("MI") << 0.0 << false;
    QTest::newRow("page number, right aligned") << QStringLiteral("2") << 200.0 << true;
}

// Where pdftotext finds the words: at the edge of their boxes within a tenth of a millimetre.
void tst_ReportPdf::textsSitInTheirBoxes()
{
    QFETCH(QString, word);
    QFETCH(double, edgeMm);
    QFETCH(bool, rightEdge);
    const QString html =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", m_pdf, "-"}));
    // Captures the left edge, the right edge and the word. The raw string needs its own delimiter
    // because the pattern itself contains a bracket followed by a quote, which would end a plain
    // one.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QVector<std::pair<double, double>> found;
    QVector<double> centredRow; // the words of the centred text on its first row
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The -bbox output is markup with its special characters escaped, so the searched word is
        // escaped the same way.
        if (m.captured(3) == word.toHtmlEscaped())
            found.append({m.captured(1).toDouble(), m.captured(2).toDouble()});
        if (m.captured(3) == QStringLiteral("INTERNO") && centredRow.size() < 2)
            centredRow.append(m.captured(2).toDouble());
    }
    QVERIFY2(!found.isEmpty(), qPrintable(word));
    if (edgeMm == 0) { // "MI - MERCADO INTERNO" centred in 135 + 65 mm
        QVERIFY(!centredRow.isEmpty());
        // The text spans from the left of "MI" to the right of "INTERNO" in the first row. Its
        // middle has to be at 135 + 65 / 2 = 167.5 mm, or 474.8 pt.
        const double left = found.first().first, right = centredRow.first();
        QVERIFY2(qAbs((left + right) / 2 - 167.5 * PointsPerMm) < 0.1 * PointsPerMm,
                 qPrintable(QStringLiteral("%1 .. %2").arg(left).arg(right)));
        return;
    }
    // A word can occur more than once on the page. "2" also stands in the "OP: 2 DESOSSA" line
    // near the top, so the right-aligned cases take the last match, which is the page number at
    // the foot. For 130 mm the edge expected is 368.5 pt.
    const double edge = rightEdge ? found.last().second : found.first().first;
    QVERIFY2(qAbs(edge - edgeMm * PointsPerMm) < 0.1 * PointsPerMm,
             qPrintable(QStringLiteral("%1 pt against %2 pt").arg(edge).arg(edgeMm * PointsPerMm)));
}

// The text reads back as written (accents, the dash, page numbers with the count, control
// characters as spaces), every font is an embedded subset mapped back to its characters, and
// the file stays small.
void tst_ReportPdf::textReadsBackFromEmbeddedSubsets()
{
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), {"-layout", m_pdf, "-"}));
    // pdftotext ends each page with a form feed, so the pieces are the pages in order.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QVERIFY(pages.size() >= 2);
    QVERIFY(pages.at(0).contains(QStringLiteral("Peça 29 — ç ã é")));
    QVERIFY(pages.at(0).contains(QStringLiteral("OP: 2 DESOSSA - Abate: 15/12/2026")));
    QVERIFY(pages.at(0).contains(QStringLiteral("1 de 2")));
    // simplified() turns each run of white space into one space, so it does not matter how many
    // spaces the control characters became.
    QVERIFY(pages.at(0).simplified().contains(QStringLiteral("Linha um linha dois fim")));
    QVERIFY(pages.at(1).contains(QStringLiteral("2 de 2")));

    // The first two lines pdffonts prints are the column titles and a row of dashes.
    const QStringList fonts =
        QString::fromUtf8(run(QStringLiteral("pdffonts"), {m_pdf})).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(fonts.size(), 4); // regular, italic, bold shared by two sizes, and the light face
    for (const QString &line : fonts) { // name type... emb sub uni object ID
        // Columns are counted from the right because the type, such as "CID TrueType", can hold
        // spaces. Of the last five, the first three are the embedded, subset and Unicode flags;
        // the object number and generation follow.
        const QStringList columns = line.simplified().split(u' ');
        QCOMPARE(columns.mid(columns.size() - 5, 3), (QStringList{"yes", "yes", "yes"}));
    }
    QVERIFY2(QFileInfo(m_pdf).size() < 100 * 1024, qPrintable(QString::number(QFileInfo(m_pdf).size())));
    // value(0) gives an empty string when no title line is there, so the comparison fails instead
    // of reading past the list.
    QCOMPARE(QString::fromUtf8(run(QStringLiteral("pdfinfo"), {m_pdf}))
                 .split(u'\n')
                 .filter(QStringLiteral("Title:"))
                 .value(0)
                 .simplified(),
             QStringLiteral("Title: Relatório R13"));
}

// No page is appended, yet the file must have one, in the document's own size. The landscape sheet
// checks that width and height are not swapped: 297 mm is 841.89 pt and 210 mm is 595.276 pt.
void tst_ReportPdf::emptyDocumentIsOneBlankPage()
{
    ReportDocument empty(QSizeF(297, 210));
    empty.setComplete();
    const QString pdf = m_dir.filePath(QStringLiteral("empty.pdf"));
    ReportOutput::writePdf(empty, pdf);
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("841.89 x 595.276 pts")), qPrintable(info));
}

void tst_ReportPdf::textsInAnyScriptAreWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack"); // what pdftotext finds; every other character may be a replacement
    QTest::newRow("Telugu") << QStringLiteral("Obs: \u0C0A fim") << QStringLiteral("Obs:");
    QTest::newRow("Khmer") << QStringLiteral("Obs: \u1780\u1781 fim") << QStringLiteral("Obs:");
    QTest::newRow("CJK") << QStringLiteral("Obs: \u4E2D\u6587 fim") << QStringLiteral("Obs:");
    QTest::newRow("Arabic") << QStringLiteral("Obs: \u0627\u0644\u0639\u0631\u0628\u064A\u0629 fim")
                            << QStringLiteral("Obs:");
    QTest::newRow("Hebrew") << QStringLiteral("Obs: \u05D0\u05D1 fim") << QStringLiteral("Obs:");
    // This character lies outside the basic plane and takes two QChar units, a surrogate pair,
    // which have to be kept together.
    QTest::newRow("emoji") << QStringLiteral("Obs: \U0001F600 fim") << QStringLiteral("Obs:");
    // Built from a QChar because a string literal cannot name a surrogate on its own.
    QTest::newRow("lone surrogate") << QStringLiteral("Obs: ") + QChar(0xD800) + QStringLiteral(" fim")
                                    << QStringLiteral("Obs:");
    QTest::newRow("control characters") << QStringLiteral("Obs:\u0001\u001F\u007F\u0085fim") << QStringLiteral("Obs:");
    QTest::newRow("Telugu among accents") << QStringLiteral("Peça \u0C0A ção") << QStringLiteral("Peça");
}

// A text holding characters the report's face lacks is written in the faces that have them, or
// with a visible replacement where no face has them; the text around them reads back, and the
// page ends with what follows.
void tst_ReportPdf::textsInAnyScriptAreWritten()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    ReportDocument doc(QSizeF(210, 297));
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPointSizeF(8);
    const int style = doc.addStyle({face, Qt::black, 0, QColor()});
    QByteArray encoded;
    // The fetched QString named text hides the member function, hence this->.
    ReportDocument::encode(encoded, this->text(style, text, 20, 20, 150));
    ReportDocument::encode(encoded, this->text(style, text, 20, 30, 150, Qt::AlignRight));
    ReportDocument::encode(encoded, this->text(style, QStringLiteral("Última linha"), 20, 40, 150));
    doc.appendPage(encoded);
    doc.setComplete();
    const QString file = m_dir.filePath(QStringLiteral("scripts.pdf"));
    ReportOutput::writePdf(doc, file);

    const QString written = QString::fromUtf8(run(QStringLiteral("pdftotext"), {"-layout", file, "-"}));
    // Each primitive sits on its own height, 20, 30 and 40 mm, so at least three lines come back.
    // With -layout the right-aligned one is indented, which is why the lines are trimmed before
    // the comparison.
    const QStringList lines = written.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 3, qPrintable(written));
    QVERIFY2(lines.at(0).trimmed().startsWith(readBack), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).trimmed().startsWith(readBack), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(0).trimmed().size() > readBack.size(), qPrintable(lines.at(0))); // nothing dropped silently
    QVERIFY2(written.contains(QStringLiteral("Última linha")), qPrintable(written));
}

// Supplies main() with the application object that fonts and text painting need. The .moc include
// has to follow because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_ReportPdf)
#include "tst_reportpdf.moc"
