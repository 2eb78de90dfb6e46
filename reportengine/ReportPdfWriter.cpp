/*
 * Turns stored pages into a PDF file, object by object, so that pages can be written while later
 * ones are still being produced. open() reserves the objects that everything refers to, addPage()
 * writes a page's content at once, and close() writes what had to wait: texts that print the page
 * count, fonts, resources, the outline and the cross-reference table. Texts are shaped in
 * hundredths of a point and reach the page through addGlyphs(), which relies on the fonts gathered
 * in m_fonts. Positions come in millimetres from the top of the page and go out in points from its
 * bottom.
 */
#include "reportengine/ReportPdfWriter_p.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportError.h"
#include "reportengine/ReportPdfFont_p.h"
#include "reportengine/ReportTextMetrics_p.h"
#include "compat/QtCompat.h"

#include <QDateTime>
#include <QImage>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ReportEngine {

namespace {

// A page 210 mm wide comes to 595.276 points.
constexpr double PointsPerMm = 72.0 / 25.4;
// Fonts give advances in 1/64 of a unit: texts are shaped at 100 units per point, as they are
// measured, and brought back to points.
constexpr double UnitsPerPoint = 100;
// zlib's fastest level: on a month of pages the file comes out a fifth larger than at the default
// level in half the time.
constexpr int CompressionLevel = 1;

// A number as PDF reads it: at most three decimals, no exponent, no trailing zeros.
void appendNumber(QByteArray &out, double value)
{
    // Rounding to whole thousandths first settles the sign and the carry: 12.3456 becomes 12346
    // and is written 12.346, and -0.0004 becomes a plain 0 without a minus.
    qint64 thousandths = std::llround(value * 1000);
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    char buffer[32];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, thousandths / 1000).ptr;
    // The three digits keep their leading zeros: 1.05 has the fraction 50, written 050 and cut to
    // 05. The loop that cuts zeros stops at a digit other than zero, since the fraction is not
    // zero here.
    if (const int fraction = int(thousandths % 1000)) {
        *end++ = '.';
        *end++ = char('0' + fraction / 100);
        *end++ = char('0' + fraction / 10 % 10);
        *end++ = char('0' + fraction % 10);
        while (end[-1] == '0')
            --end;
    }
    out.append(buffer, end - buffer);
}

// Each number is followed by a space, so that an operator or another number can come straight
// after.
void appendNumbers(QByteArray &out, std::initializer_list<double> values)
{
    for (const double value : values) {
        appendNumber(out, value);
        out += ' ';
    }
}

// Sets the fill ("rg") or stroke ("RG") colour.
void appendColor(QByteArray &out, const QColor &color, const char *op)
{
    appendNumbers(out, {color.redF(), color.greenF(), color.blueF()});
    out += op;
    out += '\n';
}

// The glyphs as four hexadecimal digits each, in one append.
void appendGlyphsHex(QByteArray &out, const QVector<quint32> &glyphs)
{
    static const char digits[] = "0123456789abcdef";
    const qsizetype at = out.size();
    // Sized once and filled in place. Each glyph takes its low 16 bits, the two-byte code the
    // fonts are written with: glyph 31 gives 001f.
    out.resize(at + 4 * glyphs.size());
    char *hex = out.data() + at;
    for (const quint32 glyph : glyphs) {
        *hex++ = digits[(glyph >> 12) & 0xf];
        *hex++ = digits[(glyph >> 8) & 0xf];
        *hex++ = digits[(glyph >> 4) & 0xf];
        *hex++ = digits[glyph & 0xf];
    }
}

// A CIDFont's /W array: runs of consecutive glyphs with their widths.
QByteArray widthArray(const QVector<std::pair<quint32, double>> &widths)
{
    // Widths 500 and 600 for glyphs 3 and 4 and 250 for glyph 7 give [3 [500 600] 7 [250]]. Runs
    // are found by comparing neighbours, so the widths must come in glyph order.
    QByteArray array = "[";
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const bool continues = i > 0 && widths.at(i).first == widths.at(i - 1).first + 1;
        if (!continues) {
            if (i > 0)
                array += "] ";
            array += QByteArray::number(widths.at(i).first) + " [";
        } else {
            array += ' ';
        }
        appendNumber(array, widths.at(i).second);
    }
    return array + (widths.isEmpty() ? "]" : "]]");
}

// Whether a text of the run prints the page count, which is known once the document is complete.
bool printsPageCount(const QVector<PagePrimitive> &primitives, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const PagePrimitive &p = primitives.at(i);
        if (p.kind == PagePrimitive::Kind::PageNumber && p.text.contains(QLatin1String("%2")))
            return true;
    }
    return false;
}

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

QByteArray textString(const QString &text)
{
    // The byte order mark says that the text is UTF-16, big-endian. Written in hexadecimal, a
    // title needs no escaping of brackets or backslashes.
    QByteArray hex = "<FEFF";
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return hex + '>';
}

} // namespace

// The numbered objects of the file, written in any order, with the cross-reference table at the end.
class ReportPdfWriter::Objects
{
public:
    Objects(QIODevice &out, QString failure) : m_out(out), m_failure(std::move(failure))
    {
        // The four bytes above 127 in the second line mark the file as binary for programs that
        // would otherwise treat it as text.
        put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    }

    int reserve()
    {
        // Object numbers start at 1, as 0 belongs to the head of the free list. The offset stays
        // -1 until the object is written, which lets others refer to it before that.
        m_offsets.append(-1);
        return int(m_offsets.size());
    }

    void write(int object, QtCompat::ByteView body)
    {
        begin(object);
        put(body);
        put("\nendobj\n");
    }

    // A stream object, compressed; `entries` are further entries of its dictionary.
    void writeStream(int object, const QByteArray &entries, QtCompat::ByteView data)
    {
        // qCompress puts the unpacked size before the zlib stream.
        const QByteArray packed =
            qCompress(reinterpret_cast<const uchar *>(data.data()), data.size(), CompressionLevel);
        const QtCompat::ByteView stream = QtCompat::ByteView(packed).sliced(4);
        begin(object);
        put("<< /Length " + QByteArray::number(stream.size()) + " /Filter /FlateDecode " + entries + " >>\nstream\n");
        put(stream);
        put("\nendstream\nendobj\n");
    }

    void finish(int root, int info)
    {
        // Taken before the table is written, because the end of the file has to give the position
        // where the table starts.
        const qint64 table = m_position;
        QByteArray xref = "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (const qint64 offset : std::as_const(m_offsets)) {
            // Every number reserved must have been written by now; one left out would have no
            // place in the file to point to.
            Q_ASSERT(offset >= 0);
            // An entry has to be exactly 20 bytes long, as readers find them by multiplication;
            // the space before the line end makes up the length.
            xref += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        }
        put(xref);
        put("trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " + ref(root) + " /Info " +
            ref(info) + " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    }

private:
    void begin(int object)
    {
        m_offsets[object - 1] = m_position;
        put(QByteArray::number(object) + " 0 obj\n");
    }

    void put(QtCompat::ByteView bytes)
    {
        // A short write counts as a failure too: it would put the offsets of all later objects out
        // of step with the file.
        if (m_out.write(bytes.data(), bytes.size()) != bytes.size())
            throw ReportError(m_failure);
        m_position += bytes.size();
    }

    QIODevice &m_out;
    const QString m_failure;
    qint64 m_position = 0;
    QVector<qint64> m_offsets; // by object number - 1
};

ReportPdfWriter::ReportPdfWriter(const ReportDocument &document)
    : m_document(document), m_pageHeight(document.pageSize().height() * PointsPerMm),
      m_shaper(document, PointsPerMm * UnitsPerPoint)
{}

ReportPdfWriter::~ReportPdfWriter() = default;

void ReportPdfWriter::write(const QString &fileName, const QString &title)
{
    open(fileName);
    // addPage() advances the counter, which is also the index of the next page to read.
    while (m_pagesWritten < m_document.pageCount())
        addPage(m_document.storedPage(m_pagesWritten));
    close(title);
}

void ReportPdfWriter::open(const QString &fileName)
{
    m_failure = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName);
    // QSaveFile writes beside the target and replaces it on commit(), so a writer dropped before
    // close() leaves an existing file as it was.
    m_file = std::make_unique<QSaveFile>(fileName);
    if (!m_file->open(QIODevice::WriteOnly))
        throw ReportError(m_failure);
    m_objects = std::make_unique<Objects>(*m_file, m_failure);
    // Numbered before anything is known of their content: each page names the page tree and the
    // shared resources as it is written, while these objects are written in close().
    m_catalog = m_objects->reserve();
    m_pages = m_objects->reserve();
    m_info = m_objects->reserve();
    m_resources = m_objects->reserve();
    // An A4 page gives [0 0 595.276 841.89]. The first call leaves the space between the two
    // numbers.
    m_mediaBox = "[0 0 ";
    appendNumbers(m_mediaBox, {m_document.pageSize().width() * PointsPerMm});
    appendNumber(m_mediaBox, m_pageHeight);
    m_mediaBox += ']';
}

void ReportPdfWriter::addPage(const QByteArray &storedPage)
{
    const int content = m_objects->reserve();
    // Whatever pageContent() adds to the deferred runs beyond this mark belongs to this page.
    const qsizetype formsBefore = m_deferred.size();
    m_objects->writeStream(content, QByteArray(), pageContent(storedPage, m_pagesWritten));
    int resources = m_resources;
    // Only a page with deferred runs needs resources of its own, to name their forms; the others
    // share one dictionary. Either kind is written in close(), once the fonts and images are
    // known.
    if (m_deferred.size() > formsBefore) {
        PageResources own{m_objects->reserve(), QByteArray()};
        for (qsizetype i = formsBefore; i < m_deferred.size(); ++i)
            own.forms += "/N" + QByteArray::number(m_deferred.at(i).form) + ' ' + ref(m_deferred.at(i).form) + ' ';
        resources = own.object;
        m_pageResources.append(own);
    }
    const int object = m_objects->reserve();
    m_objects->write(object, "<< /Type /Page /Parent " + ref(m_pages) + " /MediaBox " + m_mediaBox + " /Resources " +
                                 ref(resources) + " /Contents " + ref(content) + " >>");
    m_kids += ref(object) + ' ';
    m_pageObjects.append(object);
    ++m_pagesWritten;
}

void ReportPdfWriter::close(const QString &title)
{
    if (m_pagesWritten == 0) // an empty document is one blank page
        addPage(QByteArray());
    // From here on printedPageCount() gives the number of pages written, which the deferred runs
    // need. They come before the resources because drawing them can add glyphs, and even fonts, to
    // what is embedded.
    m_closing = true;
    writeDeferredRuns();
    writeResources();
    m_objects->write(m_pages,
                     "<< /Type /Pages /Count " + QByteArray::number(m_pagesWritten) + " /Kids [" + m_kids + "] >>");
    const QByteArray outlines = writeOutline();
    m_objects->write(m_catalog, "<< /Type /Catalog /Pages " + ref(m_pages) +
                                    (outlines.isEmpty() ? QByteArray() : " /Outlines " + outlines) + " >>");
    m_objects->write(m_info, "<< /Title " + textString(title) + " /Creator (R13) /CreationDate (D:" +
                                 QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
                                 "Z) >>");
    m_objects->finish(m_catalog, m_info);
    // The objects hold a reference to the file, so they go before it does.
    m_objects.reset();
    // Write errors held back until now show up here, and only a successful commit puts the new
    // file in place of the old one.
    if (!m_file->commit())
        throw ReportError(m_failure);
    m_file.reset();
}

// Returns the reference to the outline's root, or nothing when there are no bookmarks, in which
// case the catalog has no outline. Nodes and entries share their indexes.
QByteArray ReportPdfWriter::writeOutline()
{
    const QVector<ReportDocument::OutlineEntry> &entries = m_document.outline();
    if (entries.isEmpty())
        return QByteArray();
    // The tree: each entry under the last entry one level up (index -1: the outline's root).
    struct Node
    {
        int object;
        int parent;
        QVector<int> children;
    };
    QVector<Node> nodes;
    nodes.reserve(entries.size());
    const int root = m_objects->reserve();
    QVector<int> topLevel;
    QVector<int> lastAtLevel; // per depth, the last node there
    for (const ReportDocument::OutlineEntry &entry : entries) {
        // An entry can be at most one level below the one before it: levels 0 and 2 become 0 and
        // 1. The first entry is therefore at the top level, so topLevel is not empty further down.
        const int level = std::clamp(entry.level, 0, int(lastAtLevel.size()));
        // Cutting the list forgets the deeper levels, so that a later entry cannot land under a
        // branch already left: in the levels 0, 1, 0, 1 the last entry goes under the second 0.
        lastAtLevel.resize(level + 1);
        const int index = int(nodes.size());
        const int parent = level == 0 ? -1 : lastAtLevel.at(level - 1);
        nodes.append(Node{m_objects->reserve(), parent, {}});
        (parent < 0 ? topLevel : nodes[parent].children).append(index);
        lastAtLevel[level] = index;
    }
    const auto writeSiblings = [&](const QVector<int> &siblings, int parentObject) {
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            const Node &node = nodes.at(siblings.at(i));
            const ReportDocument::OutlineEntry &entry = entries.at(siblings.at(i));
            // A bookmark outside the document leads to its first or last page. close() has made
            // sure that there is at least one page, without which the range would be empty.
            const int page = std::clamp(entry.page, 0, int(m_pageObjects.size()) - 1);
            QByteArray item = "<< /Title " + textString(entry.title) + " /Parent " + ref(parentObject) + " /Dest [" +
                              ref(m_pageObjects.at(page)) + " /XYZ null null null]";
            if (i > 0)
                item += " /Prev " + ref(nodes.at(siblings.at(i - 1)).object);
            if (i + 1 < siblings.size())
                item += " /Next " + ref(nodes.at(siblings.at(i + 1)).object);
            // The minus sign marks the item as closed, and the number is what opening it would
            // show. Since the children are closed too, only the direct ones count.
            if (!node.children.isEmpty()) // closed: a month's orders stay folded under their dates
                item += " /First " + ref(nodes.at(node.children.first()).object) + " /Last " +
                        ref(nodes.at(node.children.last()).object) + " /Count -" +
                        QByteArray::number(node.children.size());
            m_objects->write(node.object, item + " >>");
        }
    };
    writeSiblings(topLevel, root);
    // No recursion is needed: each entry below the top level is in the child list of exactly one
    // node, so going through all nodes once writes it once.
    for (const Node &node : std::as_const(nodes))
        writeSiblings(node.children, node.object);
    m_objects->write(root, "<< /Type /Outlines /First " + ref(nodes.at(topLevel.first()).object) + " /Last " +
                               ref(nodes.at(topLevel.last()).object) + " /Count " +
                               QByteArray::number(topLevel.size()) + " >>");
    return ref(root);
}

// Writes the forms that pageContent() left as numbers, now that the page count is known. A form
// covers the whole page in the page's own coordinates, so its texts land where they would have
// been drawn directly.
void ReportPdfWriter::writeDeferredRuns()
{
    const QByteArray form = "/Type /XObject /Subtype /Form /BBox " + m_mediaBox + " /Resources " + ref(m_resources);
    for (const DeferredRun &run : std::as_const(m_deferred)) {
        // Kept in a variable while the run is drawn, because the decoded texts lie in these bytes.
        const QByteArray primitives = m_deferredPrimitives.mid(run.from, run.to - run.from);
        ReportDocument::decodePage(primitives, m_primitives);
        QByteArray content;
        addTexts(content, 0, m_primitives.size(), run.page);
        m_objects->writeStream(run.form, form, content);
    }
    m_deferred.clear();
    m_deferredPrimitives.clear();
}

// While closing, the pages written are all there are; before that, a complete document knows its
// count, so nothing has to be deferred. Otherwise -1 says that the count is still open.
int ReportPdfWriter::printedPageCount() const
{
    return m_closing ? m_pagesWritten : m_document.isComplete() ? m_document.pageCount() : -1;
}

QByteArray ReportPdfWriter::pageContent(const QByteArray &storedPage, int pageIndex)
{
    ReportDocument::decodePage(storedPage, m_primitives); // texts in storedPage, which the caller holds
    QByteArray content;
    content.reserve(64 * 1024);
    content += "0 J 0 j\n"; // flat line ends and mitred joins, as on screen
    for (qsizetype i = 0; i < m_primitives.size();) {
        // Each pass handles one run of primitives drawn alike, from i up to end, so that colours
        // and pen width are set once for the run.
        const qsizetype end = ReportDocument::drawnAlikeUntil(m_primitives, i);
        switch (m_primitives.at(i).kind) {
        case PagePrimitive::Kind::Text:
        case PagePrimitive::Kind::PageNumber:
            // The run is set aside in encoded form, and the page paints a form object in its
            // place, which keeps the drawing order. The whole run waits, even if only one of its
            // texts prints the count.
            if (printedPageCount() < 0 && printsPageCount(m_primitives, i, end)) {
                const int form = m_objects->reserve();
                // A deferred run is a range of bytes in one buffer shared by all pages, not a
                // range of primitives.
                const qsizetype from = m_deferredPrimitives.size();
                for (qsizetype k = i; k < end; ++k)
                    ReportDocument::encode(m_deferredPrimitives, m_primitives.at(k));
                m_deferred.append(DeferredRun{pageIndex, from, m_deferredPrimitives.size(), form});
                content += "/N" + QByteArray::number(form) + " Do\n";
            } else {
                addTexts(content, i, end, pageIndex);
            }
            break;
        case PagePrimitive::Kind::Rect:
        case PagePrimitive::Kind::Line:
            addShapes(content, i, end);
            break;
        case PagePrimitive::Kind::Image:
            addImages(content, i, end);
            break;
        }
        i = end;
    }
    return content;
}

void ReportPdfWriter::addTexts(QByteArray &content, qsizetype from, qsizetype to, int pageIndex)
{
    const PageStyle &style = m_document.style(m_primitives.at(from).style);
    // Paths may not be drawn inside a text object, so glyph shapes and underlines are collected
    // here and added after it ends. They still take the fill colour set for the texts.
    QByteArray outlines, underlines;
    content += "BT\n";
    appendColor(content, style.color, "rg");
    // A new text object starts at the origin, so the position that the moves are relative to is
    // reset with it. No font has the index -1, so the first text sets its font again, which a form
    // needs because it cannot count on the page's.
    m_textFont = -1;
    m_lineX = m_lineY = 0;
    for (qsizetype i = from; i < to; ++i) {
        const PagePrimitive &p = m_primitives.at(i);
        const QString text = ReportDocument::printedText(p, pageIndex, printedPageCount());
        double x = 0, baseline = 0, width = 0;
        if (m_shaper.shape(p, text, m_shaped)) {
            const int font = fontOfStyle(p.style, *m_shaped.font);
            ReportPdfFont &pdfFont = *m_fonts.at(font);
            // Glyphs can be matched with characters by index only when there are as many of one as
            // of the other. With a ligature or a surrogate pair the glyphs are recorded without
            // characters rather than with the wrong ones.
            const bool oneGlyphPerCharacter = m_shaped.glyphs.size() == text.size();
            for (qsizetype g = 0; g < m_shaped.glyphs.size(); ++g)
                pdfFont.use(m_shaped.glyphs.at(g), !oneGlyphPerCharacter ? QStringView()
                                                   : ReportTextShaper::showsAsSpace(text.at(g))
                                                       ? QStringView(u" ")
                                                       : QStringView(text).mid(g, 1));
            x = m_shaped.x;
            baseline = m_shaped.baseline;
            width = m_shaped.width;
            addGlyphs(content, outlines, font, *m_shaped.font, x, baseline, m_shaped.glyphs, m_shaped.advances);
        } else {
            std::tie(x, baseline, width) = addFallbackText(content, outlines, p, text);
        }
        if (style.font.underline() && width > 0) {
            // The shaper's y runs downwards, so the bottom edge of the line gives the lower left
            // corner that the rectangle operator starts from.
            const QRectF line = m_shaper.underline(p.style, x, baseline, width);
            appendNumbers(underlines, {line.x() / UnitsPerPoint, m_pageHeight - line.bottom() / UnitsPerPoint,
                                       line.width() / UnitsPerPoint, line.height() / UnitsPerPoint});
            underlines += "re\n";
        }
    }
    content += "ET\n";
    content += outlines;
    if (!underlines.isEmpty())
        content += underlines + "f\n";
}

// Draws a text that the shaper turned down, and returns its left edge, baseline and width in the
// shaper's units, so that the caller can underline it as it does any other.
std::tuple<double, double, double> ReportPdfWriter::addFallbackText(QByteArray &content, QByteArray &outlines,
                                                                    const PagePrimitive &p, const QString &printed)
{
    // Characters the style's font lacks: Qt picks the faces that have them; the glyphs are placed
    // by those faces' own advances at the style's size.
    const QString text = ReportTextShaper::withSpaces(printed);
    const QFont &styleFont = m_document.style(p.style).font;
    QTextLayout layout(text, styleFont);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    // The pieces are placed one after another from left to right, so the runs have to be in the
    // order in which they stand on the line, whatever order Qt gives them in.
    std::sort(runs.begin(), runs.end(), [](const QGlyphRun &a, const QGlyphRun &b) {
        return (a.positions().isEmpty() ? 0 : a.positions().first().x()) <
               (b.positions().isEmpty() ? 0 : b.positions().first().x());
    });
    struct Piece
    {
        QRawFont raw;
        QVector<quint32> glyphs;
        QVector<qreal> advances;
    };
    QVector<Piece> pieces;
    double width = 0, ascent = m_shaper.ascent(p.style);
    for (const QGlyphRun &run : std::as_const(runs)) {
        Piece piece{run.rawFont(), run.glyphIndexes(), {}};
        // No face has these characters (Qt then gives a face of boxes, without font tables): each
        // shows as a replacement.
        if (!piece.raw.isValid() || piece.raw.fontTable("head").isEmpty()) {
            const Replacement replacement = replacementGlyph(p.style);
            piece.raw = replacement.face;
            // Keeps the length of the run: three glyphs become three replacements.
            piece.glyphs.fill(replacement.glyph);
            // Recorded here with its character, because the search further down goes by the
            // characters of the text, which this face does not have.
            m_fonts.at(fontOf(piece.raw))->use(replacement.glyph, replacement.character);
        }
        // A size of 10 points becomes 1000 pixels, so that the advances come in hundredths of a
        // point like those of the shaper.
        piece.raw.setPixelSize(styleFont.pointSizeF() * UnitsPerPoint);
        // Advances without hinting, since within one string a PDF viewer moves on by the widths of
        // the font's own tables; rounded ones would place the next piece wrongly.
        for (const QPointF &a : piece.raw.advancesForGlyphIndexes(piece.glyphs, QRawFont::UseDesignMetrics)) {
            piece.advances.append(a.x());
            width += a.x();
        }
        // The tallest face used decides, and at least the style's own ascent counts, so that all
        // pieces stand on one baseline.
        ascent = std::max(ascent, ReportTextMetrics::verticalMetrics(piece.raw).ascent * piece.raw.pixelSize());
        pieces.append(piece);
    }
    const double left = m_shaper.alignedX(p, width);
    // The primitive's y is the top of the text; the baseline lies one ascent below it.
    const double baseline = p.y * PointsPerMm * UnitsPerPoint + ascent;
    double x = left;
    for (const Piece &piece : std::as_const(pieces)) {
        const int font = fontOf(piece.raw);
        // Finds the characters behind the glyphs by asking the face for each character alone and
        // keeping the answers that occur in this piece. A surrogate pair is taken as one
        // character, so the step is then two.
        for (qsizetype at = 0; at < text.size(); at += text.at(at).isHighSurrogate() ? 2 : 1) {
            const QString character = text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1);
            const QVector<quint32> glyph = piece.raw.glyphIndexesForString(character);
            if (glyph.size() == 1 && piece.glyphs.contains(glyph.first()))
                m_fonts.at(font)->use(glyph.first(), character);
        }
        // Glyphs that no single character led to, such as ligatures, still have to be kept in the
        // subset. For those already recorded with a character this changes nothing.
        for (const quint32 glyph : piece.glyphs)
            m_fonts.at(font)->use(glyph, QStringView());
        addGlyphs(content, outlines, font, piece.raw, x, baseline, piece.glyphs, piece.advances);
        for (const qreal a : piece.advances)
            x += a;
    }
    return {left, baseline, width};
}

// Takes the position in the shaper's units, measured from the top left of the page. The advances
// are used only when glyphs are drawn as shapes; in a text string the viewer goes by the font's
// widths.
void ReportPdfWriter::addGlyphs(QByteArray &content, QByteArray &outlines, int font, const QRawFont &raw, double x,
                                double baseline, const QVector<quint32> &glyphs, const QVector<qreal> &advances)
{
    if (!m_fonts.at(font)->isEmbeddable()) { // drawn as shapes, without text
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            const QPainterPath path = raw.pathForGlyph(glyphs.at(g));
            // A glyph's path is relative to its place on the baseline with y downwards, so the
            // point is first placed on the page and then turned to PDF's upward y.
            const auto point = [&](int e) {
                const QPainterPath::Element element = path.elementAt(e);
                appendNumbers(outlines,
                              {(x + element.x) / UnitsPerPoint, m_pageHeight - (baseline + element.y) / UnitsPerPoint});
            };
            for (int e = 0; e < path.elementCount(); ++e) {
                // Qt stores a cubic curve as three elements, the first marked as a curve and the
                // other two as its data, and one operator takes all three points. The loop's own
                // step accounts for the first of them.
                if (path.elementAt(e).isCurveTo() && e + 2 < path.elementCount()) {
                    point(e);
                    point(e + 1);
                    point(e + 2);
                    outlines += "c\n";
                    e += 2;
                } else {
                    point(e);
                    outlines += path.elementAt(e).isMoveTo() ? "m\n" : "l\n";
                }
            }
            x += advances.at(g);
        }
        outlines += "f\n";
        return;
    }
    const double size = raw.pixelSize() / UnitsPerPoint;
    // The font is named only when it or its size changes within the text object, which keeps runs
    // of similar texts short.
    if (font != m_textFont || size != m_textSize) {
        content += "/F" + QByteArray::number(font) + ' ';
        appendNumber(content, size);
        content += " Tf\n";
        m_textFont = font;
        m_textSize = size;
    }
    const double left = x / UnitsPerPoint, y = m_pageHeight - baseline / UnitsPerPoint;
    // Moves are relative to the start of the text before: at the same height, texts at 100 and 150
    // points are written as a move to 100 and then one of 50 and 0.
    appendNumbers(content, {left - m_lineX, y - m_lineY});
    m_lineX = left;
    m_lineY = y;
    content += "Td <";
    appendGlyphsHex(content, glyphs);
    content += "> Tj\n";
}

void ReportPdfWriter::addShapes(QByteArray &content, qsizetype from, qsizetype to)
{
    const PagePrimitive &first = m_primitives.at(from);
    const PageStyle &style = m_document.style(first.style);
    // Colours are painted opaque; a fully transparent one paints nothing, as on a painter.
    const bool stroke = style.penWidth > 0 && style.color.alpha() > 0;
    // Only a rectangle has an area to fill. The first primitive and its style speak for the whole
    // run.
    const bool fill = first.kind == PagePrimitive::Kind::Rect && style.fill.isValid() && style.fill.alpha() > 0;
    // Leaves before any path is written, as there would be no operator to paint it with.
    if (!stroke && !fill)
        return;
    if (stroke) {
        appendNumber(content, style.penWidth);
        content += " w\n";
        appendColor(content, style.color, "RG");
    }
    if (fill)
        appendColor(content, style.fill, "rg");
    for (qsizetype i = from; i < to; ++i) {
        const PagePrimitive &p = m_primitives.at(i);
        const double x = p.x * PointsPerMm, y = m_pageHeight - p.y * PointsPerMm;
        if (p.kind == PagePrimitive::Kind::Rect) {
            // The rectangle starts from its lower left corner: on a page 841.89 points high, one
            // 10 mm down and 5 mm tall has its top at 813.543 and its corner at 799.37.
            appendNumbers(content, {x, y - p.h * PointsPerMm, p.w * PointsPerMm, p.h * PointsPerMm});
            content += "re\n";
        } else {
            appendNumbers(content, {x, y});
            content += "m ";
            // For a line, width and height are the distance to its other end, with a positive
            // height going down the page.
            appendNumbers(content, {x + p.w * PointsPerMm, y - p.h * PointsPerMm});
            content += "l\n";
        }
    }
    // One operator paints all the paths of the run. With both, the filling comes first, so that
    // the borders lie on top of it.
    content += fill && stroke ? "B\n" : fill ? "f\n" : "S\n";
}

void ReportPdfWriter::addImages(QByteArray &content, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        const PagePrimitive &p = m_primitives.at(i);
        const QImage &image = m_document.image(p.image);
        // Skipped before a name is used, so that the content does not refer to an image without an
        // object.
        if (image.isNull())
            continue;
        // The pixels are written at the first use; later uses, on any page, name the same object
        // by the image's index.
        if (!m_imageObjects.contains(p.image))
            m_imageObjects.insert(p.image, writeImage(image));
        content += "q ";
        // An image is drawn in a square of one by one, which this matrix stretches to its size and
        // moves to its lower left corner. Saving and restoring the state around it keeps the
        // matrix from what is drawn next.
        appendNumbers(content, {p.w * PointsPerMm, 0, 0, p.h * PointsPerMm, p.x * PointsPerMm,
                                m_pageHeight - (p.y + p.h) * PointsPerMm});
        content += "cm /Im" + QByteArray::number(p.image) + " Do Q\n";
    }
}

int ReportPdfWriter::writeImage(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(qsizetype(image.width()) * image.height() * 3);
    // Line by line, because QImage pads each line to a multiple of 4 bytes: a line of 5 pixels
    // holds 15 bytes of colour in 16.
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    const QByteArray size = "/Width " + QByteArray::number(image.width()) + " /Height " +
                            QByteArray::number(image.height()) + " /BitsPerComponent 8";
    QByteArray mask;
    // The RGB pixels cannot hold transparency, so it goes into a second image of the same size,
    // one grey level for each pixel, which the first names as its mask.
    if (image.hasAlphaChannel()) {
        const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
        QByteArray levels;
        for (int y = 0; y < alpha.height(); ++y)
            levels.append(reinterpret_cast<const char *>(alpha.constScanLine(y)), alpha.width());
        const int maskObject = m_objects->reserve();
        m_objects->writeStream(maskObject, "/Type /XObject /Subtype /Image /ColorSpace /DeviceGray " + size, levels);
        mask = " /SMask " + ref(maskObject);
    }
    const int object = m_objects->reserve();
    m_objects->writeStream(object, "/Type /XObject /Subtype /Image /ColorSpace /DeviceRGB " + size + mask, pixels);
    return object;
}

ReportPdfWriter::Replacement ReportPdfWriter::replacementGlyph(int style)
{
    // The face's replacement character, else its question mark, else its missing-glyph box.
    const QRawFont &face = m_shaper.font(style);
    for (const QString &character : {QStringLiteral("\uFFFD"), QStringLiteral("?")}) {
        const QVector<quint32> glyph = face.glyphIndexesForString(character);
        // Glyph 0 is the face's missing glyph, so getting it means that the face lacks this
        // character as well.
        if (glyph.size() == 1 && glyph.first() != 0)
            return {face, glyph.first(), character};
    }
    return {face, 0, QStringLiteral("\uFFFD")};
}

// Gives the index of a face in m_fonts, adding the face when it is new. Faces are told apart by
// family and style name and not by size, so a text at 8 points and one at 12 share an embedded
// font.
int ReportPdfWriter::fontOf(const QRawFont &raw)
{
    const QString face = raw.familyName() + u'\n' + raw.styleName();
    auto it = m_fontOfFace.constFind(face);
    if (it == m_fontOfFace.constEnd()) {
        m_fonts.push_back(std::make_unique<ReportPdfFont>(raw));
        // Kept in step with m_fonts, index by index. The object itself is written in
        // writeResources(), when all the glyphs used are known.
        m_fontObjects.append(m_objects->reserve());
        it = m_fontOfFace.insert(face, int(m_fonts.size() - 1));
    }
    return it.value();
}

// Remembers the font of each style, so that the names are put together and looked up only for the
// first text of a style; after that, raw is not looked at.
int ReportPdfWriter::fontOfStyle(int style, const QRawFont &raw)
{
    while (m_fontOfStyle.size() <= style)
        m_fontOfStyle.append(-1);
    int &font = m_fontOfStyle[style];
    if (font < 0)
        font = fontOf(raw);
    return font;
}

// Has to run after the last glyph was recorded, since the subsets, widths and character maps
// written here cover only the glyphs known by then.
void ReportPdfWriter::writeResources()
{
    QByteArray fonts, images;
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const ReportPdfFont &font = *m_fonts.at(i);
        const int type0 = m_fontObjects.at(i);
        if (!font.isEmbeddable()) { // its glyphs were drawn as shapes
            // The number was reserved when the face was first met, so it needs an object even
            // though no page names the font.
            m_objects->write(type0, "null");
            continue;
        }
        const QByteArray name = '/' + font.baseFont(int(i));
        const int cidFont = m_objects->reserve(), descriptor = m_objects->reserve(), program = m_objects->reserve(),
                  toUnicode = m_objects->reserve();
        const QByteArray subset = font.subsetProgram();
        m_objects->writeStream(program, "/Length1 " + QByteArray::number(subset.size()), subset);
        m_objects->write(descriptor, "<< /Type /FontDescriptor /FontName " + name + " /Flags 4 " +
                                         font.descriptorMetrics() + " /ItalicAngle 0 /StemV 80 /FontFile2 " +
                                         ref(program) + " >>");
        // Two-byte codes pass through the encoding and the glyph map unchanged, so the hexadecimal
        // digits in the page content are glyph numbers. This is why the subset must not renumber
        // them.
        m_objects->write(cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                                      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                      " /FontDescriptor " +
                                      ref(descriptor) + " /CIDToGIDMap /Identity /W " + widthArray(font.widths()) +
                                      " >>");
        m_objects->writeStream(toUnicode, QByteArray(), font.toUnicode());
        m_objects->write(type0, "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                                    " /Encoding /Identity-H /DescendantFonts [" + ref(cidFont) + "] /ToUnicode " +
                                    ref(toUnicode) + " >>");
        fonts += "/F" + QByteArray::number(qulonglong(i)) + ' ' + ref(type0) + ' ';
    }
    for (auto it = m_imageObjects.cbegin(); it != m_imageObjects.cend(); ++it)
        images += "/Im" + QByteArray::number(it.key()) + ' ' + ref(it.value()) + ' ';
    // Every dictionary lists all fonts and images of the document; a page with deferred runs has
    // its forms added to them. The forms themselves use the shared dictionary.
    const auto dictionary = [&](const QByteArray &forms) -> QByteArray {
        return "<< /Font << " + fonts + ">> /XObject << " + images + forms + ">> >>";
    };
    m_objects->write(m_resources, dictionary(QByteArray()));
    for (const PageResources &page : std::as_const(m_pageResources))
        m_objects->write(page.object, dictionary(page.forms));
}

} // namespace ReportEngine
