/*
 * Converts numbers and dates to text and numbers back from text, using the separators held in a
 * FormatSettings object. For a display format, formatFloat picks a section, parsePattern reads it,
 * roundedDigits produces plain digits with a point, and applyPattern puts in the separators and
 * literals. The shared object from instance takes its number separators from the system locale, so
 * the same value can read differently on two machines.
 */
#include "data/FormatSettings.h"

#include <QStringList>

#include <cmath>

namespace {

// One section of a display format: the literal text around the digit placeholders and what the
// placeholders ask for.
struct NumberPattern
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

// Reads one section from left to right. For "#,##0.00" it gives grouping, one required integer
// digit and two decimals, both required; for "0.0#" it gives one required decimal out of at most
// two. A section without placeholders becomes the prefix alone.
NumberPattern parsePattern(const QString &section)
{
    NumberPattern pattern;
    bool seenDigit = false;
    bool afterPoint = false;
    QString literal;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text is taken literally, so a 0 or # inside it is no placeholder. Without a
            // closing quote the rest of the section is literal, and setting i to the end stops the
            // loop.
            const int end = section.indexOf(c, i + 1);
            literal += section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
            continue;
        }
        // A comma or point counts as a placeholder only after the first digit and before the
        // decimal point; elsewhere it is literal text.
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#') ||
                                 (seenDigit && !afterPoint && (c == QLatin1Char(',') || c == QLatin1Char('.')));
        if (!placeholder) {
            literal += c;
            continue;
        }
        if (!seenDigit) {
            pattern.prefix = literal;
            literal.clear();
            seenDigit = true;
        } else if (!literal.isEmpty()) {
            literal.clear(); // a literal between placeholders is not used by the library's formats
        }
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            pattern.grouping = true;
        } else if (afterPoint) {
            ++pattern.maxDecimals;
            // A 0 makes the decimals up to its own position required, so "0.#0" requires two.
            if (c == QLatin1Char('0'))
                pattern.minDecimals = pattern.maxDecimals;
        } else if (c == QLatin1Char('0')) {
            ++pattern.minIntegerDigits;
        }
    }
    if (seenDigit)
        pattern.suffix = literal;
    else
        pattern.prefix = literal;
    return pattern;
}

// The absolute value rounded half away from zero to `decimals` places, as digits and a point.
QString roundedDigits(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::fabs(value) * scale;
    // Below this bound a double still holds whole numbers exactly and the result fits qint64.
    // Larger values are left to Qt's own formatting.
    if (scaled < 9.0e15) {
        const qint64 whole = qint64(std::floor(scaled + 0.5));
        // Padding to decimals + 1 digits leaves room for a zero before the point: 0.05 with two
        // decimals is 5, then "005", then "0.05".
        QString digits = QString::number(whole).rightJustified(decimals + 1, QLatin1Char('0'));
        if (decimals > 0)
            digits.insert(digits.size() - decimals, QLatin1Char('.'));
        return digits;
    }
    return QString::number(std::fabs(value), 'f', decimals);
}

// Expects digits with a plain point and no sign, as roundedDigits makes them. With "#,##0.00" and
// Brazilian separators, "1234567.50" becomes "1.234.567,50".
QString applyPattern(const NumberPattern &pattern, const QString &digits, QChar decimalSeparator,
                     QChar thousandSeparator)
{
    const int point = digits.indexOf(QLatin1Char('.'));
    QString integerPart = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    while (fraction.size() > pattern.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Leading zeros go first and the pattern's minimum is padded back, so 0.5 gives "0,5" with
    // "0.0" but ",5" with "#.#".
    while (integerPart.startsWith(QLatin1Char('0')) && integerPart.size() > 0)
        integerPart.remove(0, 1);
    integerPart = integerPart.rightJustified(pattern.minIntegerDigits, QLatin1Char('0'));
    if (pattern.grouping) {
        // Works from the right so that earlier insertions don't shift later positions: in
        // "1234567" the separators go in at 4 and then at 1.
        for (int i = integerPart.size() - 3; i > 0; i -= 3)
            integerPart.insert(i, thousandSeparator);
    }
    QString text = pattern.prefix + integerPart;
    if (!fraction.isEmpty())
        text += decimalSeparator + fraction;
    return text + pattern.suffix;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

FormatSettings &FormatSettings::instance()
{
    // Built once, at first use; a later change of the system locale is not picked up. The
    // reference is to the one shared object, so changing it changes the formats for all who use
    // it.
    static FormatSettings settings = fromLocale(QLocale::system());
    return settings;
}

FormatSettings FormatSettings::fromLocale(const QLocale &locale)
{
    FormatSettings settings;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // A separator that isn't exactly one character can't be held in a QChar, so the default stays.
    // The date and time separators keep their defaults too.
    if (decimal.size() == 1)
        settings.decimalSeparator = decimal.at(0);
    if (group.size() == 1)
        settings.thousandSeparator = group.at(0);
    return settings;
}

FormatSettings FormatSettings::brazilian()
{
    return FormatSettings();
}

// The sections are positive;negative;zero, and a missing or empty one falls back to the positive.
// With "0.00;(0.00)" and a decimal comma, -1.5 gives "(1,50)"; with "0.00" alone it gives "-1,50".
QString FormatSettings::formatFloat(const QString &format, double value) const
{
    const QStringList sections = format.split(QLatin1Char(';'));
    const NumberPattern positive = parsePattern(sections.at(0));
    const bool hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    const bool hasZero = sections.size() > 2 && !sections.at(2).isEmpty();
    const NumberPattern &chosen0 = value < 0 && hasNegative ? parsePattern(sections.at(1)) : positive;
    NumberPattern chosen = chosen0;

    const QString digits = roundedDigits(value, chosen.maxDecimals);
    // True when only zeros and the point remain. So -0.004 with "0.00" is shown as zero, without a
    // minus sign.
    const bool roundsToZero = digits.count(QLatin1Char('0')) + digits.count(QLatin1Char('.')) == digits.size();
    if (roundsToZero) {
        chosen = hasZero ? parsePattern(sections.at(2)) : positive;
        // The zero section may ask for another number of decimals, so zero is rounded anew for it.
        return applyPattern(chosen, roundedDigits(0.0, chosen.maxDecimals), decimalSeparator,
                            thousandSeparator);
    }
    const QString text = applyPattern(chosen, digits, decimalSeparator, thousandSeparator);
    // A negative section carries its own sign or brackets; the minus is added only when the
    // positive section stands in for it.
    return value < 0 && !hasNegative ? QLatin1Char('-') + text : text;
}

QString FormatSettings::floatToStr(double value) const
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads as 0.3.
    QString text = QString::number(value, 'g', 15);
    const int exponent = text.indexOf(QLatin1Char('e'));
    if (exponent >= 0) {
        QString mantissa = text.left(exponent);
        QString power = text.mid(exponent + 1);
        const bool negative = power.startsWith(QLatin1Char('-'));
        // The exponent loses its plus sign and leading zeros: "1e+20" becomes "1E20" and "1.5e-07"
        // becomes "1,5E-7" with a decimal comma.
        power.remove(QLatin1Char('+')).remove(QLatin1Char('-'));
        while (power.size() > 1 && power.startsWith(QLatin1Char('0')))
            power.remove(0, 1);
        text = mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + power;
    }
    return text.replace(QLatin1Char('.'), decimalSeparator);
}

QString FormatSettings::dateToStr(const QDate &date) const
{
    if (!date.isValid())
        return QString();
    return twoDigits(date.day()) + dateSeparator + twoDigits(date.month()) + dateSeparator +
           QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
}

QString FormatSettings::timeToStr(const QTime &time) const
{
    return twoDigits(time.hour()) + timeSeparator + twoDigits(time.minute()) + timeSeparator +
           twoDigits(time.second());
}

QString FormatSettings::dateTimeToStr(const QDateTime &value) const
{
    if (!value.isValid())
        return QString();
    // A time of exactly midnight is left out, so the value reads as a plain date; dateTimeStamp
    // keeps it.
    if (value.time() == QTime(0, 0))
        return dateToStr(value.date());
    return dateTimeStamp(value);
}

QString FormatSettings::dateTimeStamp(const QDateTime &value) const
{
    return dateToStr(value.date()) + QLatin1Char(' ') + timeToStr(value.time());
}

bool FormatSettings::strToFloat(const QString &text, double *value) const
{
    const QString trimmed = text.trimmed();
    QString normal;
    int i = 0;
    auto digitsAt = [&trimmed, &normal](int &pos) {
        const int start = pos;
        // isDigit also accepts digits of other scripts, so the code limit keeps ASCII only.
        while (pos < trimmed.size() && trimmed.at(pos).isDigit() && trimmed.at(pos).unicode() < 128)
            normal += trimmed.at(pos++);
        return pos - start;
    };
    if (i < trimmed.size() && (trimmed.at(i) == QLatin1Char('+') || trimmed.at(i) == QLatin1Char('-')))
        normal += trimmed.at(i++);
    int count = digitsAt(i);
    if (i < trimmed.size() && trimmed.at(i) == decimalSeparator) {
        normal += QLatin1Char('.');
        ++i;
        count += digitsAt(i);
    }
    // Requires a digit on at least one side of the separator, so ",5" passes while "-" and an
    // empty text fail.
    if (count == 0)
        return false;
    if (i < trimmed.size() && (trimmed.at(i) == QLatin1Char('e') || trimmed.at(i) == QLatin1Char('E'))) {
        normal += QLatin1Char('e');
        ++i;
        if (i < trimmed.size() && (trimmed.at(i) == QLatin1Char('+') || trimmed.at(i) == QLatin1Char('-')))
            normal += trimmed.at(i++);
        if (digitsAt(i) == 0)
            return false;
    }
    if (i != trimmed.size())
        return false;
    bool ok = false;
    const double result = normal.toDouble(&ok);
    if (ok && value)
        *value = result;
    return ok;
}

double FormatSettings::strToFloatDef(const QString &text, double fallback) const
{
    double value = 0;
    return strToFloat(text, &value) ? value : fallback;
}
