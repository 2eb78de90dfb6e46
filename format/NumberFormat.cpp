/*
 * Turns a number into display text under a pattern of up to three sections. The constructor splits
 * the format and parses its sections; formatting then picks a section by sign, rounds the value as
 * a string of decimal digits, and lays those digits out with the separators of the settings passed
 * in. Rounding comes before the zero test, since only the rounded digits tell whether the value
 * shows as zero.
 */
#include "format/FormatPatterns.h"
#include "format/FormatSettings.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Section = NumberPattern::Section;

// Splits "positive;negative;zero"; a ";" inside quotes belongs to the text.
QStringList splitSections(const QString &format)
{
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        // Quotes stay in the piece, because parseSection needs them to tell literal text from
        // placeholders.
        sections.last().append(c);
    }
    return sections;
}

// Literal text found after the first placeholder goes to the suffix even when more digits follow:
// "0-0" gives two integer digits and the suffix "-".
Section parseSection(const QString &text)
{
    Section s;
    bool afterPoint = false;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (s.hasDigits ? s.suffix : s.prefix).append(c);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            s.hasDigits = true;
            if (afterPoint) {
                ++s.maxDecimals;
                // The last "0" fixes the minimum, so a "#" before it becomes required too: "0.#0"
                // shows two decimals.
                if (c == u'0')
                    s.minDecimals = s.maxDecimals;
            } else if (c == u'0') {
                ++s.minIntegerDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            s.hasDigits = true;
        } else if (c == u',' && !afterPoint) {
            s.grouping = true;
        } else {
            (s.hasDigits ? s.suffix : s.prefix).append(c);
        }
    }
    return s;
}

// The decimal digits of a magnitude rounded half away from zero to `decimals` places.
struct RoundedDigits
{
    QString integer; // no leading zeros; empty for a magnitude below one
    QString fraction; // exactly `decimals` digits

    bool isZero() const { return integer.isEmpty() && fraction.count(u'0') == fraction.size(); }
};

// Rounds the shortest decimal text that reads back as the magnitude, so 0.15 and 1.005 round as
// they are written rather than as their nearest binary value; large values print all their digits.
RoundedDigits roundDigits(double magnitude, int decimals)
{
    const QString scientific = QString::number(magnitude, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(e).remove(u'.');
    // Counts the digits before the point: "1.005e+00" gives 1, while "5e-02" gives -1, which
    // becomes 0 once the digits are padded to "05".
    qsizetype integerDigits = scientific.mid(e + 1).toInt() + 1;
    if (integerDigits < 0) {
        digits.prepend(QString(-integerDigits, u'0'));
        integerDigits = 0;
    }
    const qsizetype kept = integerDigits + decimals;
    if (digits.size() < kept)
        digits.append(QString(kept - digits.size(), u'0'));
    const bool roundUp = digits.size() > kept && digits.at(kept) >= u'5';
    digits.truncate(kept);
    if (roundUp) {
        QChar *digit = digits.data();
        qsizetype i = kept - 1;
        // A run of nines carries leftwards: 9.995 to two decimals keeps "999", turns it into "000"
        // and gains a leading 1, giving "10" and "00".
        while (i >= 0 && digit[i] == u'9')
            digit[i--] = u'0';
        if (i >= 0) {
            digit[i] = QChar(digit[i].unicode() + 1);
        } else {
            digits.prepend(u'1');
            ++integerDigits;
        }
    }
    RoundedDigits rounded{digits.left(integerDigits), digits.mid(integerDigits)};
    while (rounded.integer.startsWith(u'0'))
        rounded.integer.remove(0, 1);
    return rounded;
}

QString applySection(const Section &s, RoundedDigits digits, const FormatSettings &settings)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    // Only optional decimals go: 2.5 under "0.0##" arrives as "500" and leaves as "5".
    while (digits.fraction.size() > s.minDecimals && digits.fraction.endsWith(u'0'))
        digits.fraction.chop(1);
    QString integer = digits.integer;
    if (integer.size() < s.minIntegerDigits)
        integer.prepend(QString(s.minIntegerDigits - integer.size(), u'0'));
    if (s.grouping && !settings.thousandsSeparator.isNull()) {
        // Working from the right keeps the remaining positions valid after each insertion: 1234567
        // takes separators at 4, then at 1.
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, settings.thousandsSeparator);
    }
    QString text = s.prefix + integer;
    if (!digits.fraction.isEmpty())
        text += settings.decimalSeparator + digits.fraction;
    return text + s.suffix;
}

} // namespace

NumberPattern::NumberPattern(const QString &format)
{
    const QStringList texts = splitSections(format);
    for (qsizetype i = 0; i < std::min<qsizetype>(3, texts.size()); ++i)
        m_sections[i] = parseSection(texts.at(i));
    m_hasPositiveSection = !texts.at(0).isEmpty();
    m_hasNegativeSection = texts.size() > 1 && !texts.at(1).isEmpty();
    m_hasZeroSection = texts.size() > 2 && !texts.at(2).isEmpty();
}

QString NumberPattern::format(double value, const FormatSettings &settings) const
{
    if (!m_hasPositiveSection || !std::isfinite(value))
        return settings.floatToStr(value);
    const bool negative = value < 0;
    const int index = negative && m_hasNegativeSection ? 1 : 0;
    const Section &section = m_sections[index];
    const RoundedDigits digits = roundDigits(std::fabs(value), section.maxDecimals);
    if (digits.isZero()) {
        const Section &zero = m_sections[m_hasZeroSection ? 2 : 0];
        // The zero section may have other decimals than the section that rounded, so its digits
        // are built afresh. Under "0.00", -0.004 ends here and prints without a minus.
        return applySection(zero, roundDigits(0.0, zero.maxDecimals), settings);
    }
    const QString text = applySection(section, digits, settings);
    // The minus goes before the prefix, and only when the positive section stands in; a negative
    // section supplies its own sign.
    return negative && index == 0 ? u'-' + text : text;
}

QString FormatSettings::formatFloat(const QString &format, double value) const
{
    return NumberPattern(format).format(value, *this);
}
