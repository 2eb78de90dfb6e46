/*
 * Prints numbers and dates through patterns kept by their exact format text, building one on the
 * first miss and not removing it afterwards.
 */
#include "format/FormatPatterns.h"

QString FormatPatterns::formatFloat(const QString &format, double value)
{
    auto pattern = m_numbers.constFind(format);
    if (pattern == m_numbers.cend())
        pattern = m_numbers.insert(format, NumberPattern(format));
    return pattern->format(value, m_settings);
}

QString FormatPatterns::formatDateTime(const QString &format, QDate date, QTime time)
{
    auto pattern = m_dateTimes.constFind(format);
    if (pattern == m_dateTimes.cend())
        pattern = m_dateTimes.insert(format, DateTimePattern(format));
    return pattern->format(date, time, m_settings);
}

QString FormatPatterns::formatDateTime(const QString &format, const QDateTime &value)
{
    // Returns before the lookup, so an invalid value does not add its format to the hash.
    if (!value.isValid())
        return QString();
    return formatDateTime(format, value.date(), value.time());
}
