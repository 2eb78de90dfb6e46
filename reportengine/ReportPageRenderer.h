#pragma once

#include <QHash>
#include <QList>
#include <QRawFont>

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
    const QRawFont &rawFont(int style, double scale);

    const ReportDocument &m_document;
    double m_fontScale = 0;
    QHash<int, QRawFont> m_fonts;
    // Reused from page to page and run to run.
    Primitives m_primitives;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};
