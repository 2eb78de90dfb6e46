/*
 * Picks the printed text of a field value by asking three things in order: whether it is null,
 * what type it holds, and whether a display format came with it. Formatted values go through the
 * caller's FormatPatterns and unformatted ones mostly through the settings inside it, so both
 * follow the same conventions. The overload taking settings wraps them in a FormatPatterns for one
 * call and delegates.
 */
#include "reportengine/ReportFormat.h"

namespace ReportEngine {

namespace ReportFormat {

bool isNumeric(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString formatValue(const QVariant &value, const QString &pattern, FormatPatterns &patterns)
{
    const FormatSettings &settings = patterns.settings();
    // Tested before the type, since a null QVariant can still carry one: a null Int would
    // otherwise print as 0.
    if (value.isNull() || !value.isValid())
        return {};
    const int type = value.userType();
    if (isNumeric(value)) {
        if (!pattern.isEmpty())
            return patterns.formatFloat(pattern, value.toDouble());
        if (type == QMetaType::Double || type == QMetaType::Float)
            return settings.floatToStr(value.toDouble());
        // Integers bypass floatToStr(), as a double is exact only up to 2^53.
        return value.toString();
    }
    switch (type) {
    case QMetaType::QDate:
        return pattern.isEmpty() ? settings.dateToStr(value.toDate())
                                 : patterns.formatDateTime(pattern, value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return pattern.isEmpty() ? settings.dateTimeToStr(dateTime)
                                 : patterns.formatDateTime(pattern, dateTime.date(), dateTime.time());
    }
    case QMetaType::QTime:
        return pattern.isEmpty() ? settings.timeToStr(value.toTime())
                                 : patterns.formatDateTime(pattern, QDate(1899, 12, 30), value.toTime());
    default:
        return value.toString();
    }
}

QString formatValue(const QVariant &value, const QString &pattern, const FormatSettings &settings)
{
    FormatPatterns patterns(settings);
    return formatValue(value, pattern, patterns);
}

} // namespace ReportFormat

} // namespace ReportEngine
