#pragma once

#include "format/FormatSettings.h"

#include <QHash>
#include <QVector>
#include <QString>

#include <array>

// A number display format read once (see FormatSettings::formatFloat for its syntax), to format
// any number of values.
class NumberPattern
{
public:
    explicit NumberPattern(const QString &format);
    QString format(double value, const FormatSettings &settings) const;

    // One section of the format, e.g. "#,0.000" or "-#,0.000".
    struct Section
    {
        QString prefix;
        QString suffix;
        int minIntegerDigits = 0;
        int minDecimals = 0;
        int maxDecimals = 0;
        bool grouping = false;
        bool hasDigits = false;
    };

private:
    std::array<Section, 3> m_sections;
    bool m_hasPositiveSection = false;
    bool m_hasNegativeSection = false;
    bool m_hasZeroSection = false;
};

// A date and time display format read once (see FormatSettings::formatDateTime for its syntax): the
// literal texts and the fields it prints, in order.
class DateTimePattern
{
public:
    explicit DateTimePattern(const QString &format);
    // Empty for an invalid date or time.
    QString format(QDate date, QTime time, const FormatSettings &settings) const;

    struct Piece
    {
        enum class Kind {
            Text,
            Day,
            Month,
            Year,
            ShortYear,
            Hour,
            Minute,
            Second,
            Millisecond,
            DateSeparator,
            TimeSeparator
        };
        Kind kind = Kind::Text;
        int width = 0; // digits of a field; repetitions of a separator
        QString text;
    };

private:
    QVector<Piece> m_pieces;
};

// The display formats one piece of work (a report's production) prints with, each read the first
// time it is met: the same texts as FormatSettings gives with the same settings, without reading a
// format again for every value. Owned by that work and used from its thread only.
class FormatPatterns
{
public:
    explicit FormatPatterns(const FormatSettings &settings) : m_settings(settings) {}

    const FormatSettings &settings() const { return m_settings; }
    QString formatFloat(const QString &format, double value);
    QString formatDateTime(const QString &format, QDate date, QTime time = QTime(0, 0));
    QString formatDateTime(const QString &format, const QDateTime &value);

private:
    FormatSettings m_settings;
    QHash<QString, NumberPattern> m_numbers;
    QHash<QString, DateTimePattern> m_dateTimes;
};
