#pragma once

#include "compat/QtCompat.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QStringList>

#include <array>

namespace ReportEngine {

// Text measures in millimetres from the fonts' design metrics, the same on every device, so that a
// report breaks its lines and pages alike on screen, on paper and in PDF. Wrapped texts are cached.
class ReportTextMetrics
{
public:
    double width(const QFont &font, const QString &text);
    // Height of one line: ascent plus descent.
    double lineHeight(const QFont &font);
    // From the top of a line to its baseline.
    double ascent(const QFont &font);
    // The lines of `text` broken at its line breaks and wrapped at word boundaries to `widthMm` (a
    // word longer than the width is broken between characters). Empty lines are kept or dropped.
    QStringList wrap(const QFont &font, const QString &text, double widthMm, bool keepEmptyLines);

    // The font as measured here; devices set their own pixel size on it.
    static QRawFont measuringFont(const QFont &font);

    // A font's ascent and descent for each pixel of its size, read from its own tables: Qt 5 rounds
    // them to whole pixels where Qt 6 does not, and a report lays out alike whichever Qt draws it.
    struct VerticalMetrics
    {
        double ascent = 0;
        double descent = 0;
    };
    static VerticalMetrics verticalMetrics(const QRawFont &raw);

private:
    // The advance of each character of a font, looked up once: the font maps characters one by one,
    // so a text's advance is the sum of its characters' advances.
    class CharacterAdvances
    {
    public:
        explicit CharacterAdvances(const QRawFont &raw);
        // UTF-16 units of the character at `i`: 2 for a surrogate pair, else 1.
        static qsizetype characterLength(QStringView text, qsizetype i);
        double of(QStringView character);
        // `total` plus the advances of the characters of `text`, added in their order.
        double add(double total, QStringView text);

    private:
        QRawFont m_raw;
        std::array<double, 256> m_latin1{};
        std::array<bool, 256> m_latin1Known{};
        QHash<char32_t, double> m_others;
    };
    struct MeasuringFont
    {
        QRawFont raw;
        VerticalMetrics perPixel;
        CharacterAdvances advances;
    };
    MeasuringFont &measuring(const QFont &font);
    static double advance(const QRawFont &raw, QStringView text);

    // Breaks a word wider than `limit` into lines, each the longest part that fits; returns the rest,
    // which fits (or is one character), and its width.
    static QString breakWord(CharacterAdvances &advances, const QString &word, double limit, QStringList &lines,
                             double &restWidth);

    struct WrapKey
    {
        QFont font;
        double width;
        bool keepEmptyLines;
        QString text;
        bool operator==(const WrapKey &o) const
        {
            return width == o.width && keepEmptyLines == o.keepEmptyLines && text == o.text && font == o.font;
        }
        friend size_t qHash(const WrapKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.font, k.width, k.keepEmptyLines, k.text);
        }
    };

    QHash<QFont, MeasuringFont> m_fonts;
    QHash<WrapKey, QStringList> m_wrapped;
};

} // namespace ReportEngine
