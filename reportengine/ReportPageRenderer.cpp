#include "reportengine/ReportPageRenderer.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportTextMetrics.h"

#include <QGlyphRun>
#include <QPainter>

namespace {
constexpr double MmPerPoint = 25.4 / 72.0;
}

ReportPageRenderer::ReportPageRenderer(const ReportDocument &document)
    : m_document(document)
{
}

const QRawFont &ReportPageRenderer::rawFont(int style, double scale)
{
    if (scale != m_fontScale) {
        m_fonts.clear();
        m_fontScale = scale;
    }
    auto it = m_fonts.find(style);
    if (it == m_fonts.end()) {
        const QFont &font = m_document.style(style).font;
        QRawFont raw = ReportTextMetrics::measuringFont(font);
        raw.setPixelSize(font.pointSizeF() * MmPerPoint * scale);
        it = m_fonts.insert(style, raw);
    }
    return it.value();
}

void ReportPageRenderer::drawText(QPainter &painter, const PagePrimitive &p, const QString &text, double scale)
{
    const PageStyle &style = m_document.style(p.style);
    const QRawFont &raw = rawFont(p.style, scale);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const bool complete = raw.isValid() && !glyphs.contains(0u);
    painter.setPen(style.color);
    if (!complete) {
        // Characters the font lacks: let the painter find a fallback font.
        QFont font = style.font;
        font.setPointSizeF(font.pointSizeF() * MmPerPoint * scale * 72.0 / painter.device()->logicalDpiY());
        painter.setFont(font);
        const QRectF box(p.x * scale, p.y * scale, p.w * scale, p.h * scale);
        painter.drawText(box, int(p.alignment | Qt::AlignTop) | Qt::TextDontClip | Qt::TextSingleLine, text);
        return;
    }
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    QList<QPointF> positions(glyphs.size());
    double x = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        positions[i] = QPointF(x, 0);
        x += advances.at(i).x();
    }
    double left = p.x * scale;
    if (p.alignment & Qt::AlignRight)
        left += p.w * scale - x;
    else if (p.alignment & Qt::AlignHCenter)
        left += (p.w * scale - x) / 2;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(style.font.underline());
    painter.drawGlyphRun(QPointF(left, p.y * scale + raw.ascent()), run);
}

void ReportPageRenderer::render(QPainter &painter, int pageIndex, double pixelsPerMm)
{
    const double s = pixelsPerMm;
    int penStyle = -1;
    for (const PagePrimitive &p : m_document.page(pageIndex)) {
        switch (p.kind) {
        case PagePrimitive::Kind::Text:
        case PagePrimitive::Kind::PageNumber:
            drawText(painter, p, m_document.printedText(p, pageIndex), s);
            penStyle = -1;
            break;
        case PagePrimitive::Kind::Rect:
        case PagePrimitive::Kind::Line: {
            if (p.style != penStyle) {
                const PageStyle &style = m_document.style(p.style);
                if (style.penWidth > 0) {
                    QPen pen(style.color, style.penWidth * MmPerPoint * s);
                    pen.setCapStyle(Qt::FlatCap);
                    pen.setJoinStyle(Qt::MiterJoin);
                    painter.setPen(pen);
                } else {
                    painter.setPen(Qt::NoPen);
                }
                painter.setBrush(style.fill.isValid() ? QBrush(style.fill) : QBrush(Qt::NoBrush));
                penStyle = p.style;
            }
            if (p.kind == PagePrimitive::Kind::Rect)
                painter.drawRect(QRectF(p.x * s, p.y * s, p.w * s, p.h * s));
            else
                painter.drawLine(QPointF(p.x * s, p.y * s), QPointF((p.x + p.w) * s, (p.y + p.h) * s));
            break;
        }
        case PagePrimitive::Kind::Image:
            painter.drawImage(QRectF(p.x * s, p.y * s, p.w * s, p.h * s), m_document.image(p.image));
            penStyle = -1;
            break;
        }
    }
}
