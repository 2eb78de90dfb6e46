#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Separators and the short date a report prints with. The owner passes its library-wide settings;
// the default takes the separators from the process locale.
struct ReportFormatSettings
{
    QChar decimalSeparator;
    QChar thousandsSeparator;
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");

    static ReportFormatSettings fromSystemLocale();
};

// Display formats, written as the report designer writes them:
// - numbers: up to three sections "positive;negative;zero" of '0' (digit always shown), '#' (digit
//   shown when significant), ',' anywhere before the point (group thousands), '.' (decimal point) and
//   literal text (quoted or not); e.g. "#,0.000;-#,0.000". The value is rounded to the decimals of
//   the pattern before its section is chosen, so no "-0,000" prints.
// - dates and times: d dd (day), m mm (month; minutes right after h or before s), yy yyyy,
//   h hh, n nn (minutes), s ss, and literal text; "/" and ":" print as they stand.
namespace ReportFormat {
QString formatNumber(double value, const QString &pattern, const ReportFormatSettings &settings);
QString formatDateTime(const QDateTime &value, const QString &pattern);
QString formatDateTime(QDate date, QTime time, const QString &pattern);
// A field value as a data text shows it: the display format when given, else integers as digits,
// other numbers in shortest general form, dates as short dates (date-times with the time unless
// midnight), texts unchanged, null empty.
QString formatValue(const QVariant &value, const QString &pattern, const ReportFormatSettings &settings);
bool isNumeric(const QVariant &value);
}
