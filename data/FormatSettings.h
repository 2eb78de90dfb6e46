#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Library-wide number and date formats: the decimal and thousands separators come from the process
// locale, the short date format is dd/mm/yyyy. Every number or date the library turns into text (or
// reads from text) goes through here.
class FormatSettings
{
public:
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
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

    // Display formats in the host platform's notation: sections "positive;negative;zero" built of
    // "0" (digit), "#" (optional digit), "." (decimal separator), "," (thousands grouping, anywhere
    // before the decimal point) and literal characters. Covers "#,0.000;-#,0.000" and "0".
    QString formatFloat(const QString &format, double value) const;
    // Shortest text that reads back as the same number (up to 15 significant digits), with the
    // decimal separator, no grouping: 2.5 -> "2,5", 3 -> "3".
    QString floatToStr(double value) const;
    QString dateToStr(const QDate &date) const;          // dd/mm/yyyy
    QString timeToStr(const QTime &time) const;          // hh:mm:ss
    QString dateTimeToStr(const QDateTime &value) const; // date, then the time when not midnight
    QString dateTimeStamp(const QDateTime &value) const; // dd/mm/yyyy hh:mm:ss always

    // Reads a decimal number written with the decimal separator (optional sign, digits, optional
    // fraction, optional exponent; surrounding blanks allowed, no grouping). False when unreadable.
    bool strToFloat(const QString &text, double *value) const;
    double strToFloatDef(const QString &text, double fallback) const;
};
