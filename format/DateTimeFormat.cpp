/*
 * Turns a display format into a list of pieces and prints dates and times from it. The
 * DateTimePattern constructor reads the format once, and its format method then walks the pieces
 * in order, taking the separators from the settings it is given. The FormatSettings methods end in
 * that same pair but read the format anew at each call, so for many values FormatPatterns is the
 * cheaper way.
 */
#include "format/FormatPatterns.h"
#include "format/FormatSettings.h"

namespace {

// Pattern letters are ASCII; either case.
QChar lowerLetter(QChar c)
{
    // Setting bit 0x20 also changes some signs, so the result serves for comparison only; literal
    // text is taken from the format itself.
    return c.unicode() < 128 ? QChar(c.unicode() | 0x20) : c;
}

// "m" means minutes right after an hour or right before seconds, else the month.
bool minutesAt(const QString &format, qsizetype next, bool afterHour)
{
    // Looks past separators for the next letter: from the "mm" of "mm:ss" it finds s, which means
    // minutes, and from that of "dd/mm/yyyy" it finds y, which means the month.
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

DateTimePattern::DateTimePattern(const QString &format)
{
    using Kind = Piece::Kind;
    bool afterHour = false;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format.at(i);
        if (c == u'\'' || c == u'"') {
            // The same kind of quote closes the text, and without one the text runs to the end of
            // the format. In dd"/"mm the slash is therefore printed as it is, not as the settings'
            // date separator.
            const qsizetype end = format.indexOf(c, i + 1);
            m_pieces.append({Kind::Text, 0, format.mid(i + 1, (end < 0 ? n : end) - i - 1)});
            i = end < 0 ? n : end + 1;
            continue;
        }
        const QChar letter = lowerLetter(c);
        qsizetype run = 1;
        while (i + run < n && lowerLetter(format.at(i + run)) == letter)
            ++run;
        // Longer runs count as two: "dddd" and "mmmm" print two digits, not names.
        const int width = run >= 2 ? 2 : 1;
        bool isHour = false;
        if (letter == u'd') {
            m_pieces.append({Kind::Day, width, {}});
        } else if (letter == u'y') {
            // One or two letters give the two-digit year, three or more the four-digit one.
            m_pieces.append(run >= 3 ? Piece{Kind::Year, 4, {}} : Piece{Kind::ShortYear, 2, {}});
        } else if (letter == u'm') {
            m_pieces.append({minutesAt(format, i + run, afterHour) ? Kind::Minute : Kind::Month, width, {}});
        } else if (letter == u'h') {
            m_pieces.append({Kind::Hour, width, {}});
            isHour = true;
        } else if (letter == u'n') {
            m_pieces.append({Kind::Minute, width, {}});
        } else if (letter == u's') {
            m_pieces.append({Kind::Second, width, {}});
        } else if (letter == u'z') {
            // Seven milliseconds print as 7 with "z" and as 007 with any longer run.
            m_pieces.append({Kind::Millisecond, run >= 2 ? 3 : 1, {}});
        } else if (c == u'/') {
            m_pieces.append({Kind::DateSeparator, int(run), {}});
        } else if (c == u':') {
            m_pieces.append({Kind::TimeSeparator, int(run), {}});
        } else {
            // Any other run is copied with its own upper and lower case.
            m_pieces.append({Kind::Text, 0, format.mid(i, run)});
            i += run;
            continue;
        }
        afterHour = isHour;
        i += run;
    }
}

QString DateTimePattern::format(QDate date, QTime time, const FormatSettings &settings) const
{
    using Kind = Piece::Kind;
    // Both parts must be valid even if the format prints just one of them.
    if (!date.isValid() || !time.isValid())
        return QString();
    QString out;
    // Pads with zeros but does not cut: at width 1, day 5 gives 5 and day 12 gives 12.
    const auto number = [&out](int value, int width) { out += QString::number(value).rightJustified(width, u'0'); };
    for (const Piece &piece : m_pieces) {
        switch (piece.kind) {
        case Kind::Text:
            out += piece.text;
            break;
        case Kind::Day:
            number(date.day(), piece.width);
            break;
        case Kind::Month:
            number(date.month(), piece.width);
            break;
        case Kind::Year:
            number(date.year(), piece.width);
            break;
        case Kind::ShortYear:
            // 2005 gives 5, which the width of 2 turns into 05.
            number(date.year() % 100, piece.width);
            break;
        case Kind::Hour:
            number(time.hour(), piece.width);
            break;
        case Kind::Minute:
            number(time.minute(), piece.width);
            break;
        case Kind::Second:
            number(time.second(), piece.width);
            break;
        case Kind::Millisecond:
            number(time.msec(), piece.width);
            break;
        case Kind::DateSeparator:
            out += QString(piece.width, settings.dateSeparator);
            break;
        case Kind::TimeSeparator:
            out += QString(piece.width, settings.timeSeparator);
            break;
        }
    }
    return out;
}

QString FormatSettings::formatDateTime(const QString &format, QDate date, QTime time) const
{
    return DateTimePattern(format).format(date, time, *this);
}

QString FormatSettings::dateToStr(const QDate &date) const
{
    return formatDateTime(shortDateFormat, date);
}

QString FormatSettings::timeToStr(const QTime &time) const
{
    // The format prints no date field, so the day has no effect; it is there because format
    // returns nothing for an invalid date. "nn" is minutes wherever it stands.
    return formatDateTime(QStringLiteral("hh:nn:ss"), QDate(1899, 12, 30), time);
}

QString FormatSettings::dateTimeToStr(const QDateTime &value) const
{
    if (!value.isValid())
        return QString();
    // Only exact midnight drops the time: one millisecond later the text ends in 00:00:00.
    if (value.time() == QTime(0, 0))
        return dateToStr(value.date());
    return dateTimeStamp(value);
}

// Unlike dateTimeToStr, keeps the time at midnight.
QString FormatSettings::dateTimeStamp(const QDateTime &value) const
{
    return formatDateTime(shortDateFormat + QStringLiteral(" hh:nn:ss"), value);
}
