/*
 * Paints stored pages: render() reads a page's primitives, cuts them into runs that can be drawn
 * alike and handles the runs in stored order, so later primitives cover earlier ones. Text runs
 * are shaped into glyph lists and painted together, except for texts the shaper refuses, which
 * QPainter draws itself. The shaper and the buffers are members reused between calls, so one
 * renderer must not draw two pages at once. It keeps a reference to the document, which must
 * outlive it.
 */
#include "reportengine/ReportPageRenderer_p.h"

#include "reportengine/ReportDocument.h"

#include <QGlyphRun>
#include <QPainter>

namespace ReportEngine {

namespace {
constexpr double MmPerPoint = 25.4 / 72.0;
}

ReportPageRenderer::ReportPageRenderer(const ReportDocument &document) : m_document(document)
{}

void ReportPageRenderer::drawFallbackText(QPainter &painter, const PagePrimitive &p, const QString &text, double scale)
{
    // Characters the font lacks: the painter finds a fallback font.
    QFont font = m_document.style(p.style).font;
    // The painter turns points into pixels with the device's logical resolution, so the size in
    // pixels is converted back to its points. At 4 pixels per millimetre, 8 points make 11.29
    // pixels, which is 8.47 points on a 96 dpi device.
    font.setPointSizeF(font.pointSizeF() * MmPerPoint * scale * 72.0 / painter.device()->logicalDpiY());
    painter.setFont(font);
    const QRectF box(p.x * scale, p.y * scale, p.w * scale, p.h * scale);
    // A fallback font may be wider than the box was measured for; without clipping the text runs
    // over the edge instead of losing characters.
    painter.drawText(box, int(p.alignment | Qt::AlignTop) | Qt::TextDontClip | Qt::TextSingleLine,
                     ReportTextShaper::withSpaces(text));
}

void ReportPageRenderer::drawTexts(QPainter &painter, const Primitives &primitives, qsizetype from, qsizetype to,
                                   int pageIndex, double scale)
{
    // The shaper's fonts are sized for one scale, so it is built at the first text and again only
    // when the scale changes.
    if (!m_shaper || m_shaper->scale() != scale)
        m_shaper.emplace(m_document, scale);
    // The whole run shares one style, so its first primitive gives the font, colour and underline
    // for all.
    const int style = primitives.at(from).style;
    const QRawFont &raw = m_shaper->font(style);
    painter.setPen(m_document.style(style).color);
    const bool underline = m_document.style(style).font.underline();
    QVector<QRectF> underlines;
    QVector<quint32> &glyphs = m_glyphs;
    QVector<QPointF> &positions = m_positions;
    // Unlike clear(), resizing to zero keeps the allocated memory for the next run.
    glyphs.resize(0);
    positions.resize(0);
    auto flush = [&] {
        if (glyphs.isEmpty())
            return;
        {
            QGlyphRun run;
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
        } // the run shares the lists until here
        glyphs.resize(0);
        positions.resize(0);
    };
    for (qsizetype i = from; i < to; ++i) {
        const PagePrimitive &p = primitives.at(i);
        const QString text = m_document.printedText(p, pageIndex);
        if (!m_shaper->shape(p, text, m_shaped)) {
            // Glyphs gathered so far are painted first, so that the fallback text keeps its place
            // in the drawing order.
            flush();
            drawFallbackText(painter, p, text, scale);
            continue;
        }
        double x = m_shaped.x;
        // Each glyph starts where the advances before it end: from x = 10 with advances 5 and 6,
        // the glyphs stand at 10 and 15, and x ends at 21.
        for (qsizetype g = 0; g < m_shaped.glyphs.size(); ++g) {
            glyphs.append(m_shaped.glyphs.at(g));
            positions.append(QPointF(x, m_shaped.baseline));
            x += m_shaped.advances.at(g);
        }
        if (underline) // under each text, not along the whole run as the glyph run's own decoration would be
            underlines.append(m_shaper->underline(style, m_shaped.x, m_shaped.baseline, m_shaped.width));
    }
    flush();
    // Drawn once all the glyphs are down. Fallback texts have no entry here, as their QFont
    // carries the underline itself.
    for (const QRectF &line : std::as_const(underlines))
        painter.fillRect(line, m_document.style(style).color);
}

void ReportPageRenderer::setPenAndBrush(QPainter &painter, int style, double scale)
{
    const PageStyle &s = m_document.style(style);
    // Qt draws a pen of width zero as a one-pixel line, so no width has to mean no pen. A width of
    // 0.75 points at 600 dpi comes to 6.25 pixels.
    if (s.penWidth > 0) {
        QPen pen(s.color, s.penWidth * MmPerPoint * scale);
        // Flat caps end a line exactly at its end points and mitred joins keep the corners of a
        // frame square.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
}

void ReportPageRenderer::render(QPainter &painter, int pageIndex, double pixelsPerMm)
{
    const double s = pixelsPerMm;
    m_document.readPage(pageIndex, m_primitives, m_stored);
    const Primitives &primitives = m_primitives;
    const qsizetype n = primitives.size();
    for (qsizetype i = 0; i < n;) {
        const PagePrimitive &p = primitives.at(i);
        // The end must lie beyond i, because the loop advances only by jumping to it.
        const qsizetype end = ReportDocument::drawnAlikeUntil(primitives, i);
        switch (p.kind) {
        case PagePrimitive::Kind::Text:
        case PagePrimitive::Kind::PageNumber:
            drawTexts(painter, primitives, i, end, pageIndex, s);
            break;
        case PagePrimitive::Kind::Rect: {
            setPenAndBrush(painter, p.style, s);
            QVector<QRectF> rects;
            for (qsizetype k = i; k < end; ++k) {
                const PagePrimitive &r = primitives.at(k);
                rects.append(QRectF(r.x * s, r.y * s, r.w * s, r.h * s));
            }
            painter.drawRects(rects.constData(), int(rects.size()));
            break;
        }
        case PagePrimitive::Kind::Line: {
            setPenAndBrush(painter, p.style, s);
            QVector<QLineF> lines;
            for (qsizetype k = i; k < end; ++k) {
                const PagePrimitive &l = primitives.at(k);
                // Width and height are offsets to the second end point: x = 10 with w = 50 and h =
                // 0 is a horizontal line from 10 to 60.
                lines.append(QLineF(l.x * s, l.y * s, (l.x + l.w) * s, (l.y + l.h) * s));
            }
            painter.drawLines(lines.constData(), int(lines.size()));
            break;
        }
        case PagePrimitive::Kind::Image:
            for (qsizetype k = i; k < end; ++k) {
                const PagePrimitive &m = primitives.at(k);
                // Images in a run may differ, so each takes its own call, scaled to fill its box.
                painter.drawImage(QRectF(m.x * s, m.y * s, m.w * s, m.h * s), m_document.image(m.image));
            }
            break;
        }
        i = end;
    }
}

} // namespace ReportEngine
