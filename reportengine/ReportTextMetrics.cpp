#include "reportengine/ReportTextMetrics_p.h"

#include <QtEndian>

namespace ReportEngine {

namespace {
// Fonts are measured at 100 pixels per point, where the font engine's fixed-point metrics lose
// nothing that matters; measures are scaled back to points.
constexpr double PixelsPerPoint = 100;
constexpr double MmPerPixel = 25.4 / 72.0 / PixelsPerPoint;
// Wrapped texts kept for reuse: at most this many, each of at most this many characters (longer
// texts are wrapped again when met again), so the cache holds a few tens of megabytes at worst.
constexpr qsizetype MaxCachedWraps = 4096;
constexpr qsizetype MaxCachedTextLength = 2048;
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

ReportTextMetrics::MeasuringFont &ReportTextMetrics::measuring(const QFont &font)
{
    auto it = m_fonts.find(font);
    if (it == m_fonts.end()) {
        const QRawFont raw = measuringFont(font);
        it = m_fonts.insert(font, MeasuringFont{raw, verticalMetrics(raw), CharacterAdvances(raw)});
    }
    return it.value();
}

double ReportTextMetrics::advance(const QRawFont &raw, QStringView text)
{
    const QVector<quint32> glyphs = raw.glyphIndexesForString(text.toString());
    double total = 0;
    for (const QPointF &a : raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics))
        total += a.x();
    return total;
}

double ReportTextMetrics::width(const QFont &font, const QString &text)
{
    // Added character by character from the font's advances, as measuring the whole text at once
    // adds them, without holding a glyph list as long as the text.
    return measuring(font).advances.add(0, text) * MmPerPixel;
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

ReportTextMetrics::CharacterAdvances::CharacterAdvances(const QRawFont &raw) : m_raw(raw)
{}

qsizetype ReportTextMetrics::CharacterAdvances::characterLength(QStringView text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

double ReportTextMetrics::CharacterAdvances::of(QStringView character)
{
    const char32_t key = character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                               : char32_t(character.at(0).unicode());
    if (key < m_latin1.size()) {
        if (!m_latin1Known[key]) {
            m_latin1[key] = ReportTextMetrics::advance(m_raw, character);
            m_latin1Known[key] = true;
        }
        return m_latin1[key];
    }
    auto it = m_others.constFind(key);
    if (it == m_others.constEnd())
        it = m_others.insert(key, ReportTextMetrics::advance(m_raw, character));
    return it.value();
}

double ReportTextMetrics::CharacterAdvances::add(double total, QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = characterLength(text, i);
        total += of(text.mid(i, length));
        i += length;
    }
    return total;
}

QString ReportTextMetrics::breakWord(CharacterAdvances &advances, const QString &word, double limit, QStringList &lines,
                                     double &restWidth)
{
    // Each line takes the longest part of the rest that fits, at least one character. The width of a
    // part is the sum of its characters' advances from its start, as the part measured on its own
    // adds them; advances are never negative, so once a part of whole characters is too wide no longer
    // part fits. A part that ends between the halves of a surrogate pair measures the lone half.
    qsizetype start = 0;
    const qsizetype size = word.size();
    while (true) {
        double total = 0;
        qsizetype fit = 0;
        qsizetype i = start;
        while (i < size) {
            const qsizetype length = CharacterAdvances::characterLength(word, i);
            if (length == 2 && !(total + advances.of(QStringView(word).mid(i, 1)) > limit))
                fit = i + 1 - start;
            total = advances.add(total, QStringView(word).mid(i, length));
            if (total > limit)
                break;
            i += length;
            fit = i - start;
        }
        if (i >= size || size - start <= 1) {
            restWidth = total;
            return word.mid(start);
        }
        fit = std::max<qsizetype>(fit, 1);
        lines.append(word.mid(start, fit));
        start += fit;
    }
}

QStringList ReportTextMetrics::wrap(const QFont &font, const QString &text, double widthMm, bool keepEmptyLines)
{
    const WrapKey key{font, widthMm, keepEmptyLines, text};
    const auto cached = m_wrapped.constFind(key);
    if (cached != m_wrapped.constEnd())
        return cached.value();

    CharacterAdvances &advances = measuring(font).advances;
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
        // The width of a line is the sum of its characters' advances in their order, as the whole
        // line measured at once gives it, kept as the line grows.
        QString line;
        double lineWidth = 0;
        for (const QString &word : paragraph.split(u' ')) {
            const double candidate =
                advances.add(line.isEmpty() ? 0 : advances.add(lineWidth, QStringView(u" ")), word);
            if (candidate <= limit) {
                if (!line.isEmpty())
                    line += u' ';
                line += word;
                lineWidth = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines.append(line);
            // A word wider than the memo is broken between characters.
            line = breakWord(advances, word, limit, lines, lineWidth);
        }
        lines.append(line);
    }
    if (text.size() <= MaxCachedTextLength) {
        if (m_wrapped.size() >= MaxCachedWraps)
            m_wrapped.clear();
        m_wrapped.insert(key, lines);
    }
    return lines;
}

} // namespace ReportEngine
