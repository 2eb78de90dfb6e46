#pragma once

#include <QHash>
#include <QVector>
#include <QRawFont>
#include <QRectF>

#include <array>

namespace ReportEngine {

class ReportDocument;
struct PagePrimitive;

// Sets the texts of a document's pages in their styles' fonts at a device's scale: the glyphs of
// each text, their advances and where the first glyph sits. Shared by every device that draws
// glyphs itself (painter devices and the PDF writer), so that all of them place texts alike.
class ReportTextShaper
{
public:
    // One text set in its style's font, in device units; the lists are reused from text to text.
    struct ShapedText
    {
        const QRawFont *font = nullptr;
        QVector<quint32> glyphs;
        QVector<qreal> advances;
        double x = 0; // left end of the first glyph
        double baseline = 0;
        double width = 0;
    };

    // `scale`: device units per millimetre.
    ReportTextShaper(const ReportDocument &document, double scale);
    double scale() const { return m_scale; }

    // The style's font at the device's size.
    const QRawFont &font(int style);
    // From the top of the style's line to its baseline, at the device's size.
    double ascent(int style);

    // `text` (the printed text of `p`) in its style's font, placed in the primitive's box by its
    // alignment. False when the font lacks a character of the text: the device then lets Qt find a
    // fallback font.
    bool shape(const PagePrimitive &p, const QString &text, ShapedText &shaped);

    // A text is one line: line breaks, tabs and other control characters show as spaces, on every
    // device alike.
    static bool showsAsSpace(QChar c);
    static QString withSpaces(QString text);

    // The underline of a text of `style` from x on `baseline`, `width` long: the font's own
    // position and thickness.
    QRectF underline(int style, double x, double baseline, double width);

    // The x of a text `width` wide in the primitive's box, by its alignment.
    double alignedX(const PagePrimitive &p, double width) const;

private:
    // A style's font with the glyph and advance of each character met so far. The font maps
    // characters one by one and advances add up (no kerning), so looking each character up once
    // gives the glyphs and positions the whole string would.
    struct Glyph
    {
        quint32 index = 0;
        qreal advance = 0;
    };
    struct StyleFont
    {
        QRawFont raw;
        double ascent = 0; // at raw's size, unrounded
        std::array<Glyph, 256> latin1;
        std::array<bool, 256> latin1Known{};
        QHash<char16_t, Glyph> others;
    };
    StyleFont &styleFont(int style);
    static bool shapeCharacters(StyleFont &font, const QString &text, QVector<quint32> &glyphs,
                                QVector<qreal> &advances);
    // The same for the whole string at once: characters outside the Basic Multilingual Plane.
    static bool shapeWhole(const QRawFont &raw, const QString &text, QVector<quint32> &glyphs,
                           QVector<qreal> &advances);
    static Glyph glyphOf(const QRawFont &raw, const QString &characters);

    const ReportDocument &m_document;
    const double m_scale;
    QHash<int, StyleFont> m_fonts;
};

} // namespace ReportEngine
