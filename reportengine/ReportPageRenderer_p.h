#pragma once

#include "reportengine/ReportTextShaper_p.h"

#include <QByteArray>
#include <QVector>

#include <optional>

class QPainter;

namespace ReportEngine {

class ReportDocument;
struct PagePrimitive;

// Draws the pages of a document on a painter (screen, printer). The painter's coordinates are taken
// as device pixels; `pixelsPerMm` scales the page. Texts are drawn as glyph runs of the fonts at the
// device's size, which keeps the text of a printer writing PDF selectable and its fonts embedded.
// Consecutive primitives of the same kind and style are drawn in one call (one glyph run, one set
// of lines), which keeps the drawing order and makes printer output much lighter.
class ReportPageRenderer
{
public:
    explicit ReportPageRenderer(const ReportDocument &document);

    void render(QPainter &painter, int pageIndex, double pixelsPerMm);

private:
    using Primitives = QVector<PagePrimitive>;

    void drawTexts(QPainter &painter, const Primitives &primitives, qsizetype from, qsizetype to, int pageIndex,
                   double scale);
    void drawFallbackText(QPainter &painter, const PagePrimitive &p, const QString &text, double scale);
    void setPenAndBrush(QPainter &painter, int style, double scale);

    const ReportDocument &m_document;
    // Set again when the scale changes.
    std::optional<ReportTextShaper> m_shaper;
    // Reused from page to page and run to run.
    Primitives m_primitives;
    QByteArray m_stored; // the page drawn, which the texts of m_primitives lie in
    ReportTextShaper::ShapedText m_shaped;
    QVector<quint32> m_glyphs;
    QVector<QPointF> m_positions;
};

} // namespace ReportEngine
