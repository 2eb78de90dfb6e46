#include "reportengine/ReportTextMetrics_p.h"

#include <QtEndian>

namespace ReportEngine {

namespace {
// Fonts are measured at 100 pixels per point, where the font engine's fixed-point metrics lose
// nothing that matters; measures are scaled back to points.
constexpr double PixelsPerPoint = 100;
constexpr double MmPerPixel = 25.4 / 72.0 / PixelsPerPoint;
constexpr qsizetype MaxCachedWraps = 4096;
}

QRawFont ReportTextMetrics::measuringFont(const QFont &font)
{
    QRawFont raw = QRawFont::fromFont(font);
    raw.setPixelSize(font.pointSizeF() * PixelsPerPoint);
    return raw;
}

ReportTextMetrics::VerticalMetrics ReportTextMetrics::verticalMetrics(const QRawFont &raw)
{
    // head: unitsPerEm at byte 18; hhea: ascender and descender (signed, below the baseline) at 4 and 6.
    const QByteArray head = raw.fontTable("head");
    const QByteArray hhea = raw.fontTable("hhea");
    const auto at = [](const QByteArray &table, int offset) {
        return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(table.constData()) + offset);
    };
    if (head.size() >= 20 && hhea.size() >= 8 && at(head, 18) > 0) {
        const double unitsPerEm = at(head, 18);
        return {qint16(at(hhea, 4)) / unitsPerEm, -qint16(at(hhea, 6)) / unitsPerEm};
    }
    return {raw.ascent() / raw.pixelSize(), raw.descent() / raw.pixelSize()}; // a font without those tables
}

const ReportTextMetrics::MeasuringFont &ReportTextMetrics::measuring(const QFont &font)
{
    auto it = m_fonts.find(font);
    if (it == m_fonts.end()) {
        const QRawFont raw = measuringFont(font);
        it = m_fonts.insert(font, MeasuringFont{raw, verticalMetrics(raw)});
    }
    return it.value();
}

double ReportTextMetrics::advance(const QRawFont &raw, QStringView text) const
{
    const QVector<quint32> glyphs = raw.glyphIndexesForString(text.toString());
    double total = 0;
    for (const QPointF &a : raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics))
        total += a.x();
    return total;
}

double ReportTextMetrics::width(const QFont &font, const QString &text)
{
    return advance(rawFont(font), text) * MmPerPixel;
}

double ReportTextMetrics::lineHeight(const QFont &font)
{
    const MeasuringFont &measured = measuring(font);
    return (measured.perPixel.ascent + measured.perPixel.descent) * measured.raw.pixelSize() * MmPerPixel;
}

double ReportTextMetrics::ascent(const QFont &font)
{
    const MeasuringFont &measured = measuring(font);
    return measured.perPixel.ascent * measured.raw.pixelSize() * MmPerPixel;
}

QStringList ReportTextMetrics::wrap(const QFont &font, const QString &text, double widthMm, bool keepEmptyLines)
{
    const WrapKey key{font, widthMm, keepEmptyLines, text};
    const auto cached = m_wrapped.constFind(key);
    if (cached != m_wrapped.constEnd())
        return cached.value();

    const QRawFont &raw = rawFont(font);
    const double limit = widthMm / MmPerPixel;
    QStringList lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &paragraph : normalized.split(u'\n')) {
        if (paragraph.trimmed().isEmpty()) {
            if (keepEmptyLines)
                lines.append(QString());
            continue;
        }
        QString line;
        for (const QString &word : paragraph.split(u' ')) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (advance(raw, candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines.append(line);
            line = word;
            // A word wider than the memo is broken between characters.
            while (line.size() > 1 && advance(raw, line) > limit) {
                qsizetype fit = line.size() - 1;
                while (fit > 1 && advance(raw, QStringView(line).left(fit)) > limit)
                    --fit;
                lines.append(line.left(fit));
                line = line.mid(fit);
            }
        }
        lines.append(line);
    }
    if (m_wrapped.size() >= MaxCachedWraps)
        m_wrapped.clear();
    m_wrapped.insert(key, lines);
    return lines;
}

} // namespace ReportEngine
