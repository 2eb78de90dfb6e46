#include "reportengine/ReportFormat.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

ReportFormatSettings ReportFormatSettings::fromSystemLocale()
{
    const QLocale locale;
    ReportFormatSettings s;
    s.decimalSeparator = locale.decimalPoint().at(0);
    s.thousandsSeparator = locale.groupSeparator().at(0);
    return s;
}

namespace {

// One section of a number pattern, e.g. "#,0.000" or "-#,0.000".
struct NumberSection
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasDigits = false;
};

QStringList splitSections(const QString &pattern)
{
    QStringList sections(1);
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

NumberSection parseSection(const QString &text)
{
    NumberSection s;
    bool afterPoint = false;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (s.hasDigits ? s.suffix : s.prefix).append(c);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            s.hasDigits = true;
            if (afterPoint) {
                ++s.maxDecimals;
                if (c == u'0')
                    s.minDecimals = s.maxDecimals;
            } else if (c == u'0') {
                ++s.minIntegerDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            s.hasDigits = true;
        } else if (c == u',' && !afterPoint) {
            s.thousands = true;
        } else {
            (s.hasDigits ? s.suffix : s.prefix).append(c);
        }
    }
    return s;
}

QString formatSection(double magnitude, const NumberSection &s, const ReportFormatSettings &settings)
{
    if (!s.hasDigits)
        return s.prefix + s.suffix;
    const QString fixed = QString::number(magnitude, 'f', s.maxDecimals);
    const qsizetype point = fixed.indexOf(u'.');
    QString integer = point < 0 ? fixed : fixed.left(point);
    QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    while (fraction.size() > s.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (integer == u"0" && s.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < s.minIntegerDigits)
        integer.prepend(u'0');
    if (s.thousands && !settings.thousandsSeparator.isNull()) {
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, settings.thousandsSeparator);
    }
    QString result = s.prefix + integer;
    if (!fraction.isEmpty())
        result += settings.decimalSeparator + fraction;
    return result + s.suffix;
}

struct NumberPattern
{
    NumberSection sections[3];
    bool hasNegativeSection = false;
    bool hasZeroSection = false;
};

// Patterns are parsed once: a report formats the same few patterns for every row.
const NumberPattern &numberPattern(const QString &pattern)
{
    thread_local QHash<QString, NumberPattern> cache;
    auto it = cache.constFind(pattern);
    if (it != cache.constEnd())
        return it.value();
    if (cache.size() > 256)
        cache.clear();
    const QStringList texts = splitSections(pattern);
    NumberPattern p;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, texts.size()); ++i)
        p.sections[i] = parseSection(texts.at(i));
    p.hasNegativeSection = texts.size() > 1 && !texts.at(1).isEmpty();
    p.hasZeroSection = texts.size() > 2 && !texts.at(2).isEmpty();
    return cache.insert(pattern, p).value();
}

double roundTo(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toDouble();
}

} // namespace

namespace ReportFormat {

QString formatNumber(double value, const QString &pattern, const ReportFormatSettings &settings)
{
    const NumberPattern &p = numberPattern(pattern);
    const double rounded = roundTo(value, p.sections[0].maxDecimals);
    if (rounded == 0 && p.hasZeroSection)
        return formatSection(0, p.sections[2], settings);
    if (rounded < 0 && p.hasNegativeSection)
        return formatSection(-value, p.sections[1], settings);
    const QString text = formatSection(std::fabs(value), p.sections[0], settings);
    return rounded < 0 ? u'-' + text : text;
}

QString formatDateTime(const QDateTime &value, const QString &pattern)
{
    return formatDateTime(value.date(), value.time(), pattern);
}

QString formatDateTime(QDate date, QTime time, const QString &pattern)
{
    QString out;
    bool lastWasHour = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Pattern letters are ASCII; either case.
        const auto lowerOf = [](QChar ch) { return ch.unicode() < 128 ? QChar(ch.unicode() | 0x20) : ch; };
        const QChar lower = lowerOf(c);
        qsizetype run = 1;
        while (i + run < n && lowerOf(pattern.at(i + run)) == lower)
            ++run;
        auto number = [&](int v, int width) { out += QString::number(v).rightJustified(width, u'0'); };
        bool isHour = false;
        if (lower == u'd') {
            number(date.day(), run >= 2 ? 2 : 1);
        } else if (lower == u'y') {
            if (run >= 3)
                number(date.year(), 4);
            else
                number(date.year() % 100, 2);
        } else if (lower == u'm') {
            // Minutes right after an hour or right before seconds, else the month.
            qsizetype next = i + run;
            while (next < n && !pattern.at(next).isLetter())
                ++next;
            const bool beforeSeconds = next < n && (pattern.at(next) == u's' || pattern.at(next) == u'S');
            if (lastWasHour || beforeSeconds)
                number(time.minute(), run >= 2 ? 2 : 1);
            else
                number(date.month(), run >= 2 ? 2 : 1);
        } else if (lower == u'h') {
            number(time.hour(), run >= 2 ? 2 : 1);
            isHour = true;
        } else if (lower == u'n') {
            number(time.minute(), run >= 2 ? 2 : 1);
        } else if (lower == u's') {
            number(time.second(), run >= 2 ? 2 : 1);
        } else if (lower == u'z') {
            number(time.msec(), run >= 2 ? 3 : 1);
        } else {
            out += pattern.mid(i, run);
            i += run;
            continue;
        }
        lastWasHour = isHour;
        i += run;
    }
    return out;
}

bool isNumeric(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString formatValue(const QVariant &value, const QString &pattern, const ReportFormatSettings &settings)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (isNumeric(value)) {
        if (!pattern.isEmpty())
            return formatNumber(value.toDouble(), pattern, settings);
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
            QString text = QString::number(value.toDouble(), 'g', 15);
            return text.replace(u'.', settings.decimalSeparator);
        }
        return value.toString();
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return formatDateTime(value.toDate(), QTime(0, 0), pattern.isEmpty() ? settings.shortDateFormat : pattern);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QDate date = dt.date();
        const QTime time = dt.time();
        if (!pattern.isEmpty())
            return formatDateTime(date, time, pattern);
        const QString dateText = formatDateTime(date, time, settings.shortDateFormat);
        return time == QTime(0, 0) ? dateText : dateText + formatDateTime(date, time, QStringLiteral(" hh:nn:ss"));
    }
    case QMetaType::QTime:
        return formatDateTime(QDate(1899, 12, 30), value.toTime(),
                              pattern.isEmpty() ? QStringLiteral("hh:nn:ss") : pattern);
    default:
        return value.toString();
    }
}

} // namespace ReportFormat
