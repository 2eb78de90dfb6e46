#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// Number and date formats: the decimal and thousands separators come from the process locale, the
// short date format is dd/mm/yyyy. Every number or date the library turns into text (or reads from
// text), in a lookup grid as in a printed report, goes through here, so one value and one display
// format always give one text.
class FormatSettings
{
public:
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandsSeparator = QLatin1Char('.'); // a null character turns grouping off
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    // Day, month, four-digit year; "/" stands for dateSeparator.
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");

    // The object the whole library uses; initialised from the process locale on first use.
    static FormatSettings &instance();
    // Separators taken from the given locale, short date dd/mm/yyyy.
    static FormatSettings fromLocale(const QLocale &locale);
    // "," decimal, "." thousands, dd/mm/yyyy: the plant's settings, pinned by the tests.
    static FormatSettings brazilian();
    static void pinBrazilian() { instance() = brazilian(); }

    // Number display formats, e.g. "#,0.000;-#,0.000": up to three sections "positive;negative;zero"
    // (a ";" inside quotes is text) built of "0" (digit always shown), "#" (digit shown when
    // significant), "." (decimal separator), "," before the point (group thousands) and literal
    // text, quoted or not. The value, as its shortest decimal text, is rounded half away from zero
    // to the decimals of the section its sign selects; a value that rounds to zero takes the zero
    // section (else the positive one), so no "-0,000" prints. An empty negative or zero section
    // means the positive one, which then writes the minus itself; an empty positive section gives
    // floatToStr. A section without digit placeholders prints only its text.
    QString formatFloat(const QString &format, double value) const;
    // Shortest text that reads back as the same number (up to 15 significant digits), with the
    // decimal separator, no grouping: 2.5 -> "2,5", 3 -> "3", 1.5e20 -> "1,5E20".
    QString floatToStr(double value) const;

    // Date and time display formats: d dd (day), m mm (month; minutes right after an hour or right
    // before seconds), yy yyyy (year), h hh (hour), n nn (minutes), s ss (seconds), z zzz
    // (milliseconds), "/" (dateSeparator), ":" (timeSeparator) and literal text, quoted or not.
    // Letters in either case. An invalid date or time gives an empty text.
    QString formatDateTime(const QString &format, const QDateTime &value) const;
    QString formatDateTime(const QString &format, QDate date, QTime time = QTime(0, 0)) const;
    QString dateToStr(const QDate &date) const; // short date format
    QString timeToStr(const QTime &time) const; // hh:nn:ss
    QString dateTimeToStr(const QDateTime &value) const; // date, then the time when not midnight
    QString dateTimeStamp(const QDateTime &value) const; // date and time always

    // Reads a decimal number written with the decimal separator (optional sign, digits, optional
    // fraction, optional exponent; surrounding blanks allowed, no grouping). False when unreadable.
    bool strToFloat(const QString &text, double *value) const;
    double strToFloatDef(const QString &text, double fallback) const;
};
