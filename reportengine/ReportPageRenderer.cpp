#include "reportengine/ReportPageRenderer.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportTextMetrics.h"

#include <QGlyphRun>
#include <QPainter>

namespace {
constexpr double MmPerPoint = 25.4 / 72.0;

bool isText(const PagePrimitive &p)
{
    return p.kind == PagePrimitive::Kind::Text || p.kind == PagePrimitive::Kind::PageNumber;
}
}

ReportPageRenderer::ReportPageRenderer(const ReportDocument &document)
    : m_document(document)
{
}

ReportPageRenderer::StyleFont &ReportPageRenderer::styleFont(int style, double scale)
{
    if (scale != m_fontScale) {
        m_fonts.clear();
        m_fontScale = scale;
    }
    auto it = m_fonts.find(style);
    if (it == m_fonts.end()) {
        const QFont &font = m_document.style(style).font;
        StyleFont styleFont;
        styleFont.raw = ReportTextMetrics::measuringFont(font);
        styleFont.raw.setPixelSize(font.pointSizeF() * MmPerPoint * scale);
        it = m_fonts.insert(style, styleFont);
    }
    return it.value();
}

ReportPageRenderer::Glyph ReportPageRenderer::glyphOf(const QRawFont &raw, const QString &characters)
{
    const QList<quint32> indexes = raw.glyphIndexesForString(characters);
    if (indexes.size() != 1 || indexes.first() == 0)
        return Glyph{};
    return Glyph{indexes.first(), raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics).first().x()};
}

bool ReportPageRenderer::shape(StyleFont &font, const QString &text, QList<quint32> &glyphs,
                               QList<qreal> &advances)
{
    const qsizetype start = glyphs.size();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        Glyph glyph;
        if (u < 256) {
            if (!font.latin1Known[u]) {
                font.latin1[u] = glyphOf(font.raw, QString(c));
                font.latin1Known[u] = true;
            }
            glyph = font.latin1[u];
        } else if (c.isSurrogate()) {
            glyphs.resize(start);
            advances.resize(start);
            return shapeWhole(font.raw, text, glyphs, advances);
        } else {
            auto it = font.others.constFind(u);
            if (it == font.others.constEnd())
                it = font.others.insert(u, glyphOf(font.raw, QString(c)));
            glyph = it.value();
        }
        if (glyph.index == 0) {
            glyphs.resize(start);
            advances.resize(start);
            return false;
        }
        glyphs.append(glyph.index);
        advances.append(glyph.advance);
    }
    return true;
}

bool ReportPageRenderer::shapeWhole(const QRawFont &raw, const QString &text, QList<quint32> &glyphs,
                                    QList<qreal> &advances)
{
    const QList<quint32> indexes = raw.glyphIndexesForString(text);
    if (indexes.contains(0u))
        return false;
    glyphs.append(indexes);
    for (const QPointF &a : raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics))
        advances.append(a.x());
    return true;
}

void ReportPageRenderer::drawFallbackText(QPainter &painter, const PagePrimitive &p, const QString &text,
                                          double scale)
{
    // Characters the font lacks: the painter finds a fallback font.
    QFont font = m_document.style(p.style).font;
    font.setPointSizeF(font.pointSizeF() * MmPerPoint * scale * 72.0 / painter.device()->logicalDpiY());
    painter.setFont(font);
    const QRectF box(p.x * scale, p.y * scale, p.w * scale, p.h * scale);
    painter.drawText(box, int(p.alignment | Qt::AlignTop) | Qt::TextDontClip | Qt::TextSingleLine, text);
}

void ReportPageRenderer::drawTexts(QPainter &painter, const Primitives &primitives, qsizetype from,
                                   qsizetype to, int pageIndex, double scale)
{
    const int style = primitives.at(from).style;
    StyleFont &font = styleFont(style, scale);
    const QRawFont &raw = font.raw;
    painter.setPen(m_document.style(style).color);
    QList<quint32> &glyphs = m_glyphs;
    QList<QPointF> &positions = m_positions;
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
            run.setUnderline(m_document.style(style).font.underline());
            painter.drawGlyphRun(QPointF(0, 0), run);
        } // the run shares the lists until here
        glyphs.resize(0);
        positions.resize(0);
    };
    for (qsizetype i = from; i < to; ++i) {
        const PagePrimitive &p = primitives.at(i);
        const QString text = m_document.printedText(p, pageIndex);
        m_textGlyphs.resize(0);
        m_textAdvances.resize(0);
        if (!raw.isValid() || !shape(font, text, m_textGlyphs, m_textAdvances)) {
            flush();
            drawFallbackText(painter, p, text, scale);
            continue;
        }
        double width = 0;
        for (const qreal a : std::as_const(m_textAdvances))
            width += a;
        double x = p.x * scale;
        if (p.alignment & Qt::AlignRight)
            x += p.w * scale - width;
        else if (p.alignment & Qt::AlignHCenter)
            x += (p.w * scale - width) / 2;
        const double baseline = p.y * scale + raw.ascent();
        for (qsizetype g = 0; g < m_textGlyphs.size(); ++g) {
            glyphs.append(m_textGlyphs.at(g));
            positions.append(QPointF(x, baseline));
            x += m_textAdvances.at(g);
        }
    }
    flush();
}

void ReportPageRenderer::setPenAndBrush(QPainter &painter, int style, double scale)
{
    const PageStyle &s = m_document.style(style);
    if (s.penWidth > 0) {
        QPen pen(s.color, s.penWidth * MmPerPoint * scale);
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
    m_document.readPage(pageIndex, m_primitives);
    const Primitives &primitives = m_primitives;
    const qsizetype n = primitives.size();
    for (qsizetype i = 0; i < n;) {
        const PagePrimitive &p = primitives.at(i);
        qsizetype end = i + 1;
        while (end < n && primitives.at(end).style == p.style
               && (isText(p) ? isText(primitives.at(end)) : primitives.at(end).kind == p.kind))
            ++end;
        switch (p.kind) {
        case PagePrimitive::Kind::Text:
        case PagePrimitive::Kind::PageNumber:
            drawTexts(painter, primitives, i, end, pageIndex, s);
            break;
        case PagePrimitive::Kind::Rect: {
            setPenAndBrush(painter, p.style, s);
            QList<QRectF> rects;
            for (qsizetype k = i; k < end; ++k) {
                const PagePrimitive &r = primitives.at(k);
                rects.append(QRectF(r.x * s, r.y * s, r.w * s, r.h * s));
            }
            painter.drawRects(rects.constData(), int(rects.size()));
            break;
        }
        case PagePrimitive::Kind::Line: {
            setPenAndBrush(painter, p.style, s);
            QList<QLineF> lines;
            for (qsizetype k = i; k < end; ++k) {
                const PagePrimitive &l = primitives.at(k);
                lines.append(QLineF(l.x * s, l.y * s, (l.x + l.w) * s, (l.y + l.h) * s));
            }
            painter.drawLines(lines.constData(), int(lines.size()));
            break;
        }
        case PagePrimitive::Kind::Image:
            for (qsizetype k = i; k < end; ++k) {
                const PagePrimitive &m = primitives.at(k);
                painter.drawImage(QRectF(m.x * s, m.y * s, m.w * s, m.h * s), m_document.image(m.image));
            }
            break;
        }
        i = end;
    }
}
