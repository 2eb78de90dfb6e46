// Number and date display patterns: any pattern formats any number and any date without a crash,
// the patterns read once print what the settings print, and a number printed by floatToStr reads
// back as itself (to its 15 significant digits).
#include "tests/fuzz/FuzzSupport.h"

#include "format/FormatPatterns.h"
#include "format/FormatSettings.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 13)
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    quint32 days;
    std::memcpy(&days, data + 8, sizeof days);
    const QString pattern = FuzzSupport::text(data + 12, size - 12);
    const FormatSettings settings = FormatSettings::brazilian();
    FormatPatterns patterns(settings);
    const QDateTime moment(QDate(2000, 1, 1).addDays(qint64(days % 6000000) - 3000000),
                           QTime(0, 0).addMSecs(int(days % 86400000)));

    FUZZ_CHECK(patterns.formatFloat(pattern, value) == settings.formatFloat(pattern, value), pattern);
    FUZZ_CHECK(patterns.formatDateTime(pattern, moment) == settings.formatDateTime(pattern, moment), pattern);
    settings.formatDateTime(pattern, QDateTime());

    if (std::isfinite(value)) {
        double back = 0;
        const QString printed = settings.floatToStr(value);
        FUZZ_CHECK(settings.strToFloat(printed, &back), printed);
        FUZZ_CHECK(std::abs(back - value) <= std::abs(value) * 1e-14, printed);
    }
    double parsed = 0;
    settings.strToFloat(pattern, &parsed);
    return 0;
}
