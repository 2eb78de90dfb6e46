/*
 * Turns one printed text into glyph indexes, advances and a starting point in device units.
 * shape() fetches the style's font, sized for the device on first use, gathers the glyphs
 * character by character and places the sum of their advances in the primitive's box. A text with
 * surrogates is mapped as one string instead. Fonts and the glyphs found in them stay cached by
 * style number, so a shaper serves one document at one scale.
 */
#include "reportengine/ReportTextShaper_p.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportTextMetrics_p.h"

namespace ReportEngine {

namespace {
constexpr double MmPerPoint = 25.4 / 72.0;
}

ReportTextShaper::ReportTextShaper(const ReportDocument &document, double scale) : m_document(document), m_scale(scale)
{}

// The reference points into m_fonts, whose entries Qt 6 may move on insertion, so it holds only
// until a style not met before is asked for.
ReportTextShaper::StyleFont &ReportTextShaper::styleFont(int style)
{
    auto it = m_fonts.find(style);
    if (it == m_fonts.end()) {
        const QFont &font = m_document.style(style).font;
        StyleFont styleFont;
        styleFont.raw = ReportTextMetrics::measuringFont(font);
        // Replaces the size set by measuringFont(): 10 pt at 10 units per millimetre gives 10 ×
        // 25.4 / 72 × 10, about 35.28 pixels.
        styleFont.raw.setPixelSize(font.pointSizeF() * MmPerPoint * m_scale);
        styleFont.ascent = ReportTextMetrics::verticalMetrics(styleFont.raw).ascent * styleFont.raw.pixelSize();
        it = m_fonts.insert(style, styleFont);
    }
    return it.value();
}

const QRawFont &ReportTextShaper::font(int style)
{
    return styleFont(style).raw;
}

double ReportTextShaper::ascent(int style)
{
    return styleFont(style).ascent;
}

ReportTextShaper::Glyph ReportTextShaper::glyphOf(const QRawFont &raw, const QString &characters)
{
    const QVector<quint32> indexes = raw.glyphIndexesForString(characters);
    // Index 0 is the font's missing glyph. The empty Glyph is cached like a found one, so a
    // missing character is not looked up again.
    if (indexes.size() != 1 || indexes.first() == 0)
        return Glyph{};
    return Glyph{indexes.first(), raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics).first().x()};
}

bool ReportTextShaper::shapeCharacters(StyleFont &font, const QString &text, QVector<quint32> &glyphs,
                                       QVector<qreal> &advances)
{
    for (const QChar c : text) {
        const char16_t u = showsAsSpace(c) ? u' ' : c.unicode();
        Glyph glyph;
        if (u < 256) {
            if (!font.latin1Known[u]) {
                font.latin1[u] = glyphOf(font.raw, QString(c));
                font.latin1Known[u] = true;
            }
            glyph = font.latin1[u];
        } else if (c.isSurrogate()) {
            // A surrogate pair is two units but one character. What the loop gathered is dropped
            // first, because shapeWhole() appends the glyphs of the whole text.
            glyphs.resize(0);
            advances.resize(0);
            return shapeWhole(font.raw, withSpaces(text), glyphs, advances);
        } else {
            auto it = font.others.constFind(u);
            if (it == font.others.constEnd())
                it = font.others.insert(u, glyphOf(font.raw, QString(c)));
            glyph = it.value();
        }
        // One missing character fails the whole text, and the lists may then hold the glyphs
        // before it.
        if (glyph.index == 0)
            return false;
        glyphs.append(glyph.index);
        advances.append(glyph.advance);
    }
    return true;
}

bool ReportTextShaper::shapeWhole(const QRawFont &raw, const QString &text, QVector<quint32> &glyphs,
                                  QVector<qreal> &advances)
{
    const QVector<quint32> indexes = raw.glyphIndexesForString(text);
    if (indexes.contains(0u))
        return false;
    glyphs.append(indexes);
    for (const QPointF &a : raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics))
        advances.append(a.x());
    return true;
}

bool ReportTextShaper::showsAsSpace(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString ReportTextShaper::withSpaces(QString text)
{
    for (QChar &c : text) {
        if (showsAsSpace(c))
            c = u' ';
    }
    return text;
}

QRectF ReportTextShaper::underline(int style, double x, double baseline, double width)
{
    const QRawFont &raw = font(style);
    const double thickness = raw.lineThickness();
    // The font's position is the middle of the line: baseline 100, position 2 and thickness 1 give
    // a box from 101.5 to 102.5.
    return QRectF(x, baseline + raw.underlinePosition() - thickness / 2, width, thickness);
}

double ReportTextShaper::alignedX(const PagePrimitive &p, double width) const
{
    // With the box at 10 mm, 50 mm wide, scale 4 and a text 120 wide, x is 40 at the left, 120 at
    // the right and 80 centred. A text wider than its box starts left of it when right-aligned or
    // centred.
    double x = p.x * m_scale;
    if (p.alignment & Qt::AlignRight)
        x += p.w * m_scale - width;
    else if (p.alignment & Qt::AlignHCenter)
        x += (p.w * m_scale - width) / 2;
    return x;
}

bool ReportTextShaper::shape(const PagePrimitive &p, const QString &text, ShapedText &shaped)
{
    StyleFont &font = styleFont(p.style);
    shaped.font = &font.raw;
    shaped.glyphs.resize(0);
    shaped.advances.resize(0);
    if (!font.raw.isValid() || !shapeCharacters(font, text, shaped.glyphs, shaped.advances))
        return false;
    double width = 0;
    for (const qreal a : std::as_const(shaped.advances))
        width += a;
    shaped.width = width;
    shaped.x = alignedX(p, width);
    shaped.baseline = p.y * m_scale + font.ascent;
    return true;
}

} // namespace ReportEngine
