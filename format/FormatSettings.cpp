/*
 * Supplies the separators and date format for display and converts doubles to text and back with
 * them. instance() hands out one shared object that can be changed, and later users of it see the
 * change. floatToStr and strToFloat use the decimal separator only, never the thousands separator.
 */
#include "format/FormatSettings.h"

FormatSettings &FormatSettings::instance()
{
    static FormatSettings settings = fromLocale(QLocale::system());
    return settings;
}

FormatSettings FormatSettings::fromLocale(const QLocale &locale)
{
    FormatSettings settings;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // The field holds one character, so a longer or empty separator leaves the default in place.
    if (decimal.size() == 1)
        settings.decimalSeparator = decimal.at(0);
    if (group.size() == 1)
        settings.thousandsSeparator = group.at(0);
    return settings;
}

FormatSettings FormatSettings::brazilian()
{
    // The fields' default values are the Brazilian conventions, and fromLocale starts from them as
    // well.
    return FormatSettings();
}

QString FormatSettings::floatToStr(double value) const
{
    if (value == 0.0)
        value = 0.0; // negative zero prints as 0
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0,3 with a decimal
    // comma.
    QString text = QString::number(value, 'g', 15);
    const int exponent = text.indexOf(QLatin1Char('e'));
    if (exponent >= 0) {
        QString mantissa = text.left(exponent);
        QString power = text.mid(exponent + 1);
        const bool negative = power.startsWith(QLatin1Char('-'));
        // Drops the plus sign and leading zeros of the exponent: 1e-05 becomes 1E-5 and 1e+20
        // becomes 1E20.
        power.remove(QLatin1Char('+')).remove(QLatin1Char('-'));
        while (power.size() > 1 && power.startsWith(QLatin1Char('0')))
            power.remove(0, 1);
        text = mantissa + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + power;
    }
    return text.replace(QLatin1Char('.'), decimalSeparator);
}

bool FormatSettings::strToFloat(const QString &text, double *value) const
{
    const QString trimmed = text.trimmed();
    QString normal;
    int i = 0;
    auto digitsAt = [&trimmed, &normal](int &pos) {
        const int start = pos;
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
    // One digit on either side of the separator is enough: ",5" and "5," pass, "," does not.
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
    // Anything left over refuses the text, so "1.234,5" fails at the point when the decimal
    // separator is a comma.
    if (i != trimmed.size())
        return false;
    bool ok = false;
    const double result = normal.toDouble(&ok);
    if (ok && value)
        *value = result;
    // False as well for a number too large for a double, such as 1e999.
    return ok;
}

double FormatSettings::strToFloatDef(const QString &text, double fallback) const
{
    double value = 0;
    return strToFloat(text, &value) ? value : fallback;
}
