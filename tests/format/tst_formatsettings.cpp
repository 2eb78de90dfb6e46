#include "format/FormatPatterns.h"
#include "format/FormatSettings.h"

#include <QTest>

// The one formatter of numbers and dates, with the Brazilian separators the plant prints with.
// Lookups and reports both print through it, so every row here holds for a grid cell and for a
// printed data text alike.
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
    void formatDateTime_data();
    void formatDateTime();
    void shortForms();
    void fromLocale();
    void keptNumberFormats_data() { formatFloat_data(); }
    void keptNumberFormats();
    void keptDateTimeFormats_data() { formatDateTime_data(); }
    void keptDateTimeFormats();
    void keptFormatsPrintWithTheirSettings();

private:
    // Kept across the rows, so that a format met in an earlier row is printed from what was read then.
    FormatPatterns m_kept{FormatSettings::brazilian()};
};

void tst_FormatSettings::formatFloat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const QString weight = QStringLiteral("#,0.000;-#,0.000");
    QTest::newRow("weight, grouping and three decimals") << weight << 1234.5 << "1.234,500";
    QTest::newRow("weight, millions") << weight << 1234567.25 << "1.234.567,250";
    QTest::newRow("weight, millions rounded to three decimals") << weight << 1234567.891 << "1.234.567,891";
    QTest::newRow("weight, negative section") << weight << -1234.5 << "-1.234,500";
    QTest::newRow("weight, negative section groups too") << weight << -1500.25 << "-1.500,250";
    QTest::newRow("weight, below one keeps the zero") << weight << 0.5 << "0,500";
    QTest::newRow("weight, zero") << weight << 0.0 << "0,000";
    QTest::newRow("weight, rounds half away from zero") << weight << 2.0625 << "2,063";
    QTest::newRow("weight, rounds a written half up") << weight << 2.0005 << "2,001";
    QTest::newRow("weight, negative half rounds away from zero") << weight << -2.0625 << "-2,063";
    QTest::newRow("weight, rounding carries into a new group") << weight << 999.9995 << "1.000,000";
    QTest::newRow("weight, tiny negative rounds to a plain zero") << weight << -0.0001 << "0,000";
    QTest::newRow("weight, negative zero is a plain zero") << weight << -0.0 << "0,000";
    QTest::newRow("whole, rounds half up") << "0" << 2.5 << "3";
    QTest::newRow("whole, negative without a section") << "0" << -2.5 << "-3";
    QTest::newRow("whole, below half") << "0" << 0.4 << "0";
    QTest::newRow("whole, no grouping") << "0" << 1234567.0 << "1234567";
    QTest::newRow("one section adds the minus itself") << "0.0" << -3.5 << "-3,5";
    QTest::newRow("no grouping without a comma") << "0.0" << 1234.5 << "1234,5";
    QTest::newRow("optional decimals dropped") << "#,##0.##" << 12.5 << "12,5";
    QTest::newRow("optional decimals all dropped") << "#,##0.##" << 12.0 << "12";
    QTest::newRow("leading zeros") << "000" << 7.0 << "007";
    QTest::newRow("literal text") << "0 'kg'" << 42.0 << "42 kg";
    QTest::newRow("zero section, quoted") << "0.0;-0.0;'zero'" << 0.0 << "zero";
    QTest::newRow("zero section, unquoted") << "0.00;-0.00;zero" << 0.0 << "zero";
    QTest::newRow("zero section for a value that rounds to zero") << "0.0;-0.0;'zero'" << 0.04 << "zero";

    // Cases the lookup grid and the printed report used to print differently; the first text is
    // the right one, the reason follows.
    // The value is rounded as its decimal text reads: 0.15 is a half, though its binary value lies
    // just below it (the report printed 0,1 and 0,3; 1.005 printed 1,00 in both).
    QTest::newRow("a written half rounds up, 0.15") << "0.0" << 0.15 << "0,2";
    QTest::newRow("a written half rounds up, 0.35") << "0.0" << 0.35 << "0,4";
    QTest::newRow("a written half rounds up, 1.005") << "0.00" << 1.005 << "1,01";
    // A ";" inside quotes is text, not a section break (the lookup cut the format there).
    QTest::newRow("quoted semicolon stays text") << "'a;b' 0" << 1.0 << "a;b 1";
    QTest::newRow("quoted semicolon, negative value") << "\"x;y\"0.0" << -2.5 << "-x;y2,5";
    // The negative section rounds at its own decimals: -0.4 shown as "-0" would be a negative
    // zero, so the positive section prints it (the report printed "-0").
    QTest::newRow("negative section rounding to zero") << "0.000;-0" << -0.4 << "0,000";
    // An empty positive section, or an empty format, gives the general form (the lookup rounded to
    // a whole number, the report printed nothing).
    QTest::newRow("empty format is the general form") << "" << 2.5 << "2,5";
    QTest::newRow("empty positive section is the general form") << ";-0" << 12.25 << "12,25";
    QTest::newRow("empty positive section, even for a negative value") << ";-0" << -2.5 << "-2,5";
    // A section without digit placeholders prints only its text (the lookup appended the number).
    QTest::newRow("section without digits prints its text") << "'sim'" << 5.0 << "sim";
    QTest::newRow("section without digits, negative") << "'sim'" << -5.0 << "-sim";
    // Large values print every digit of their decimal text, never an exponent (both printed the
    // binary expansion of 1e300, digits the value never held).
    QTest::newRow("large value, exponent-free and grouped") << "#,0" << 1e20 << "100.000.000.000.000.000.000";
    QTest::newRow("large value, beyond double precision") << "0" << 123456789012345678.0 << "123456789012345680";
    QTest::newRow("huge value, its decimal digits only") << "0" << 1e300 << QString(u'1' + QString(300, u'0'));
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
    QTest::newRow("fifteen significant digits") << 0.1 + 0.2 << "0,3";
    QTest::newRow("large uses an exponent") << 1.5e20 << "1,5E20";
    QTest::newRow("negative large uses an exponent") << -1.5e20 << "-1,5E20";
    QTest::newRow("exponent from sixteen digits on") << 1e15 << "1E15";
    QTest::newRow("small uses a negative exponent") << 1e-10 << "1E-10";
    QTest::newRow("negative zero is zero") << -0.0 << "0";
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
    double read = -1;
    QCOMPARE(FormatSettings::instance().strToFloat(text, &read), readable);
    if (readable)
        QCOMPARE(read, value);
    QCOMPARE(FormatSettings::instance().strToFloatDef(text, 0.0), value);
}

void tst_FormatSettings::formatDateTime_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    const QDateTime morning(QDate(2024, 3, 5), QTime(7, 8, 9));
    QTest::newRow("short date") << "dd/mm/yyyy" << morning << "05/03/2024";
    QTest::newRow("m after h is minutes") << "dd/mm/yyyy hh:mm:ss" << morning << "05/03/2024 07:08:09";
    QTest::newRow("n is minutes") << "hh:nn" << morning << "07:08";
    QTest::newRow("m before s is minutes") << "m:ss" << morning << "8:09";
    QTest::newRow("short forms") << "d/m/yy" << morning << "5/3/24";
    QTest::newRow("quoted literal") << "dd 'de' mm" << morning << "05 de 03";
    QTest::newRow("letters in either case") << "DD/MM/YYYY HH:NN" << morning << "05/03/2024 07:08";
    QTest::newRow("milliseconds") << "ss.zzz" << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)) << "09.045";
    QTest::newRow("year below one thousand keeps four digits")
        << "dd/mm/yyyy" << QDateTime(QDate(5, 1, 2), QTime(0, 0)) << "02/01/0005";
    // The report printed "00/00/0000" for a missing date; there is nothing to print.
    QTest::newRow("invalid date is empty") << "dd/mm/yyyy" << QDateTime() << "";
}

void tst_FormatSettings::formatDateTime()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatSettings::instance().formatDateTime(format, value), expected);
}

void tst_FormatSettings::shortForms()
{
    const FormatSettings &formats = FormatSettings::instance();
    QCOMPARE(formats.shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(formats.dateToStr(QDate(2025, 3, 5)), QStringLiteral("05/03/2025"));
    QCOMPARE(formats.dateToStr(QDate()), QString());
    QCOMPARE(formats.timeToStr(QTime(7, 8, 9)), QStringLiteral("07:08:09"));
    QCOMPARE(formats.dateTimeToStr(QDateTime(QDate(2025, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2025"));
    QCOMPARE(formats.dateTimeToStr(QDateTime(QDate(2025, 3, 5), QTime(7, 8, 9))),
             QStringLiteral("05/03/2025 07:08:09"));
    QCOMPARE(formats.dateTimeToStr(QDateTime()), QString());
    QCOMPARE(formats.dateTimeStamp(QDateTime(QDate(2025, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2025 00:00:00"));
}

// The separators of the settings object are the ones printed, in numbers and in dates.
void tst_FormatSettings::fromLocale()
{
    FormatSettings us = FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(us.decimalSeparator, QLatin1Char('.'));
    QCOMPARE(us.thousandsSeparator, QLatin1Char(','));
    QCOMPARE(us.formatFloat(QStringLiteral("#,0.000;-#,0.000"), 1234.5), QStringLiteral("1,234.500"));
    QCOMPARE(us.floatToStr(2.5), QStringLiteral("2.5"));
    const FormatSettings br = FormatSettings::fromLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(br.decimalSeparator, QLatin1Char(','));
    QCOMPARE(br.thousandsSeparator, QLatin1Char('.'));

    us.thousandsSeparator = QChar();
    QCOMPARE(us.formatFloat(QStringLiteral("#,0.0"), 1234.5), QStringLiteral("1234.5"));
    us.dateSeparator = u'-';
    us.timeSeparator = u'.';
    QCOMPARE(us.dateTimeStamp(QDateTime(QDate(2025, 3, 5), QTime(7, 8, 9))), QStringLiteral("05-03-2025 07.08.09"));
}

// A report's production reads each display format once: every row of the tables above prints the
// same through the formats it keeps, the first time and again.
void tst_FormatSettings::keptNumberFormats()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(m_kept.formatFloat(format, value), expected);
    QCOMPARE(m_kept.formatFloat(format, value), expected);
}

void tst_FormatSettings::keptDateTimeFormats()
{
    QFETCH(QString, format);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(m_kept.formatDateTime(format, value), expected);
    QCOMPARE(m_kept.formatDateTime(format, value), expected);
}

// The kept formats print with the separators they were given, not the library-wide ones.
void tst_FormatSettings::keptFormatsPrintWithTheirSettings()
{
    FormatSettings us = FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    us.dateSeparator = QLatin1Char('-');
    FormatPatterns patterns(us);
    QCOMPARE(patterns.formatFloat(QStringLiteral("#,0.000;-#,0.000"), -1234.5), QStringLiteral("-1,234.500"));
    QCOMPARE(patterns.formatDateTime(QStringLiteral("dd/mm/yyyy"), QDate(2025, 3, 5)), QStringLiteral("05-03-2025"));
    QCOMPARE(FormatSettings::instance().formatFloat(QStringLiteral("#,0.000;-#,0.000"), -1234.5),
             QStringLiteral("-1.234,500"));
}

QTEST_GUILESS_MAIN(tst_FormatSettings)
#include "tst_formatsettings.moc"
