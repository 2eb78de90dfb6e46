#include "format/FormatSettings.h"

namespace {

// Pattern letters are ASCII; either case.
QChar lowerLetter(QChar c)
{
    return c.unicode() < 128 ? QChar(c.unicode() | 0x20) : c;
}

// "m" means minutes right after an hour or right before seconds, else the month.
bool minutesAt(const QString &format, qsizetype next, bool afterHour)
{
    while (next < format.size() && !format.at(next).isLetter())
        ++next;
    return afterHour || (next < format.size() && lowerLetter(format.at(next)) == u's');
}

} // namespace

QString FormatSettings::formatDateTime(const QString &format, const QDateTime &value) const
{
    if (!value.isValid())
        return QString();
    return formatDateTime(format, value.date(), value.time());
}

QString FormatSettings::formatDateTime(const QString &format, QDate date, QTime time) const
{
    if (!date.isValid() || !time.isValid())
        return QString();
    QString out;
    bool afterHour = false;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            out += format.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const QChar letter = lowerLetter(c);
        qsizetype run = 1;
        while (i + run < n && lowerLetter(format.at(i + run)) == letter)
            ++run;
        const auto number = [&out](int value, int width) { out += QString::number(value).rightJustified(width, u'0'); };
        const int width = run >= 2 ? 2 : 1;
        bool isHour = false;
        if (letter == u'd') {
            number(date.day(), width);
        } else if (letter == u'y') {
            if (run >= 3)
                number(date.year(), 4);
            else
                number(date.year() % 100, 2);
        } else if (letter == u'm') {
            number(minutesAt(format, i + run, afterHour) ? time.minute() : date.month(), width);
        } else if (letter == u'h') {
            number(time.hour(), width);
            isHour = true;
        } else if (letter == u'n') {
            number(time.minute(), width);
        } else if (letter == u's') {
            number(time.second(), width);
        } else if (letter == u'z') {
            number(time.msec(), run >= 2 ? 3 : 1);
        } else if (c == u'/') {
            out += QString(run, dateSeparator);
        } else if (c == u':') {
            out += QString(run, timeSeparator);
        } else {
            out += format.mid(i, run);
            i += run;
            continue;
        }
        afterHour = isHour;
        i += run;
    }
    return out;
}

QString FormatSettings::dateToStr(const QDate &date) const
{
    return formatDateTime(shortDateFormat, date);
}

QString FormatSettings::timeToStr(const QTime &time) const
{
    return formatDateTime(QStringLiteral("hh:nn:ss"), QDate(1899, 12, 30), time);
}

QString FormatSettings::dateTimeToStr(const QDateTime &value) const
{
    if (!value.isValid())
        return QString();
    if (value.time() == QTime(0, 0))
        return dateToStr(value.date());
    return dateTimeStamp(value);
}

QString FormatSettings::dateTimeStamp(const QDateTime &value) const
{
    return formatDateTime(shortDateFormat + QStringLiteral(" hh:nn:ss"), value);
}
