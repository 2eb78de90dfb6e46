#pragma once

#include <QHash>
#include <QList>
#include <QRawFont>

#include <array>

class QPainter;
class ReportDocument;
struct PagePrimitive;

// Draws the pages of a document on any painter (screen, printer, PDF). The painter's coordinates
// are taken as device pixels; `pixelsPerMm` scales the page. Texts are drawn as glyph runs of the
// fonts at the device's size, which keeps a PDF's text selectable and its fonts embedded.
// Consecutive primitives of the same kind and style are drawn in one call (one glyph run, one set
// of lines), which keeps the drawing order and makes PDF output much lighter.
class ReportPageRenderer
{
public:
    explicit ReportPageRenderer(const ReportDocument &document);

    void render(QPainter &painter, int pageIndex, double pixelsPerMm);

private:
    using Primitives = QList<PagePrimitive>;

    void drawTexts(QPainter &painter, const Primitives &primitives, qsizetype from, qsizetype to,
                   int pageIndex, double scale);
    void drawFallbackText(QPainter &painter, const PagePrimitive &p, const QString &text, double scale);
    void setPenAndBrush(QPainter &painter, int style, double scale);

    // A style's font at the device's size, with the glyph and advance of each character met so far.
    // The font maps characters one by one and advances add up (no kerning), so looking each
    // character up once gives the glyphs and positions the whole string would.
    struct Glyph
    {
        quint32 index = 0;
        qreal advance = 0;
    };
    struct StyleFont
    {
        QRawFont raw;
        std::array<Glyph, 256> latin1;
        std::array<bool, 256> latin1Known{};
        QHash<char16_t, Glyph> others;
    };
    StyleFont &styleFont(int style, double scale);
    // The glyphs and advances of `text` appended; false (nothing appended) when the font lacks a
    // character.
    static bool shape(StyleFont &font, const QString &text, QList<quint32> &glyphs, QList<qreal> &advances);
    // The same for the whole string at once: characters outside the Basic Multilingual Plane.
    static bool shapeWhole(const QRawFont &raw, const QString &text, QList<quint32> &glyphs, QList<qreal> &advances);
    static Glyph glyphOf(const QRawFont &raw, const QString &characters);

    const ReportDocument &m_document;
    double m_fontScale = 0;
    QHash<int, StyleFont> m_fonts;
    // Reused from page to page and run to run.
    Primitives m_primitives;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
    QList<quint32> m_textGlyphs;
    QList<qreal> m_textAdvances;
};
