#pragma once

#include "format/FormatPatterns.h"
#include "format/FormatSettings.h"

#include <QString>
#include <QVariant>

namespace ReportEngine {

namespace ReportFormat {

// A field value as a data text shows it: numbers with the display format when one is given, else
// integers as digits and other numbers in general form; dates and times with the display format
// when given, else as short dates (date-times with the time unless midnight) and times hh:nn:ss;
// texts unchanged; null empty.
QString formatValue(const QVariant &value, const QString &pattern, FormatPatterns &patterns);
// The same, reading the display format for this value alone.
QString formatValue(const QVariant &value, const QString &pattern, const FormatSettings &settings);
bool isNumeric(const QVariant &value);

} // namespace ReportFormat

} // namespace ReportEngine
