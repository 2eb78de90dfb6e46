/*
 * Checks how numbers and dates are turned into text and back under Brazilian settings. The
 * settings are pinned once before the first case, and the number and date cases then read them
 * through the shared instance, so they depend on that step having run. Three pairs of functions
 * work from data tables: one function lists inputs and expected results, its partner runs once per
 * row. The last test builds separate settings from given locales and shows that the separators
 * come from the locale, while the format string stays the same.
 */
#include "data/FormatSettings.h"

#include <QTest>

class tst_FormatSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FormatSettings::pinBrazilian(); }
    void formatFloat_data();
    void formatFloat();
    void floatToStr_data();
    void floatToStr();
    void strToFloat_data();
    void strToFloat();
    void dates();
    void fromLocale();
};

void tst_FormatSettings::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // In the format string the comma and the point are placeholders for grouping and decimals; the
    // output uses the separators of the settings. The part after the semicolon is for negative
    // values, so 1234.5 gives 1.234,500 and -1234.5 gives -1.234,500.
    const QString weight = QStringLiteral("#,0.000;-#,0.000");
    QTest::newRow("weight, grouping and three decimals") << weight << 1234.5 << "1.234,500";
    QTest::newRow("weight, millions") << weight << 1234567.25 << "1.234.567,250";
    QTest::newRow("weight, negative section") << weight << -1234.5 << "-1.234,500";
    QTest::newRow("weight, below one keeps the zero") << weight << 0.5 << "0,500";
    QTest::newRow("weight, zero") << weight << 0.0 << "0,000";
    // 2.0625 is exact in binary, so this is a true tie at the third decimal: 2062.5 thousandths go
    // up to 2063.
    QTest::newRow("weight, rounds half away from zero") << weight << 2.0625 << "2,063";
    // The value picks the negative section but rounds to 0,000, and the result must not carry a
    // minus sign.
    QTest::newRow("weight, tiny negative rounds to a plain zero") << weight << -0.0001 << "0,000";
    QTest::newRow("whole, rounds half up") << "0" << 2.5 << "3";
    QTest::newRow("whole, negative without a section") << "0" << -2.5 << "-3";
    QTest::newRow("whole, below half") << "0" << 0.4 << "0";
    QTest::newRow("whole, no grouping") << "0" << 1234567.0 << "1234567";
    QTest::newRow("zero section used for zero") << "0.0;-0.0;'zero'" << 0.0 << "zero";
}

void tst_FormatSettings::formatFloat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatSettings::instance().formatFloat(format, value), expected);
}

void tst_FormatSettings::floatToStr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("decimal comma") << 2.5 << "2,5";
    QTest::newRow("negative") << -52.25 << "-52,25";
    // The sum is slightly above 0.3 as a double (0.30000000000000004); with fifteen significant
    // digits the excess disappears.
    QTest::newRow("fifteen significant digits") << 0.1 + 0.2 << "0,3";
    QTest::newRow("large uses an exponent") << 1.5e20 << "1,5E20";
}

void tst_FormatSettings::floatToStr()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatSettings::instance().floatToStr(value), expected);
}

void tst_FormatSettings::strToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "7" << true << 7.0;
    QTest::newRow("locale decimal separator") << "2,5" << true << 2.5;
    QTest::newRow("other separator is not accepted") << "2.5" << false << 0.0;
    QTest::newRow("grouping is not accepted") << "1.234,5" << false << 0.0;
    QTest::newRow("sign and blanks") << " -3,25 " << true << -3.25;
    QTest::newRow("exponent") << "1,5E3" << true << 1500.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "sete" << false << 0.0;
    QTest::newRow("trailing garbage") << "7x" << false << 0.0;
}

void tst_FormatSettings::strToFloat()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, value);
    // The start value differs from every expected value in the table, so a successful read that
    // left the output untouched would be noticed.
    double read = -1;
    QCOMPARE(FormatSettings::instance().strToFloat(text, &read), readable);
    if (readable)
        QCOMPARE(read, value);
    // The default passed is 0.0, the same as the value listed for unreadable rows, so one
    // comparison serves both kinds of row.
    QCOMPARE(FormatSettings::instance().strToFloatDef(text, 0.0), value);
}

void tst_FormatSettings::dates()
{
    const FormatSettings &formats = FormatSettings::instance();
    QCOMPARE(formats.shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(formats.dateToStr(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
    // A time of exactly midnight is left out by dateTimeToStr, while dateTimeStamp below writes it
    // as 00:00:00.
    QCOMPARE(formats.dateTimeToStr(QDateTime(QDate(2025, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2025"));
    QCOMPARE(formats.dateTimeToStr(QDateTime(QDate(2025, 3, 5), QTime(7, 8, 9))),
             QStringLiteral("05/03/2025 07:08:09"));
    QCOMPARE(formats.dateTimeStamp(QDateTime(QDate(2025, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2025 00:00:00"));
}

void tst_FormatSettings::fromLocale()
{
    const FormatSettings us = FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(us.decimalSeparator, QLatin1Char('.'));
    QCOMPARE(us.thousandSeparator, QLatin1Char(','));
    QCOMPARE(us.formatFloat(QStringLiteral("#,0.000;-#,0.000"), 1234.5), QStringLiteral("1,234.500"));
    const FormatSettings br = FormatSettings::fromLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(br.decimalSeparator, QLatin1Char(','));
    QCOMPARE(br.thousandSeparator, QLatin1Char('.'));
}

// The macro writes a main() with a core application and no GUI. The moc output is included after
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_FormatSettings)
#include "tst_formatsettings.moc"
