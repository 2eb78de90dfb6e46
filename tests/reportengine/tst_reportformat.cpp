#include "reportengine/ReportFormat.h"

#include <QtTest>

// Display formats with the Brazilian separators the plant prints with.
class TestReportFormat : public QObject
{
    Q_OBJECT

    static ReportFormatSettings brazil()
    {
        ReportFormatSettings s;
        s.decimalSeparator = u',';
        s.thousandsSeparator = u'.';
        return s;
    }

private slots:
    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const QString weight = QStringLiteral("#,0.000;-#,0.000");
        QTest::newRow("thousands grouped, three decimals") << 1234567.891 << weight << "1.234.567,891";
        QTest::newRow("rounded half away from zero") << 2.0005 << weight << "2,001";
        QTest::newRow("below one keeps the 0") << 0.5 << weight << "0,500";
        QTest::newRow("zero") << 0.0 << weight << "0,000";
        QTest::newRow("negative uses the second section") << -1500.25 << weight << "-1.500,250";
        QTest::newRow("negative rounding to zero prints no minus") << -0.0001 << weight << "0,000";
        QTest::newRow("one section adds the minus itself") << -3.5 << "0.0" << "-3,5";
        QTest::newRow("optional decimals dropped") << 12.5 << "#,##0.##" << "12,5";
        QTest::newRow("optional decimals all dropped") << 12.0 << "#,##0.##" << "12";
        QTest::newRow("zero section") << 0.0 << "0.00;-0.00;zero" << "zero";
        QTest::newRow("literal text") << 42.0 << "0 'kg'" << "42 kg";
        QTest::newRow("no grouping without comma") << 1234.5 << "0.0" << "1234,5";
        QTest::newRow("leading zeros") << 7.0 << "000" << "007";
    }

    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(ReportFormat::formatNumber(value, pattern, brazil()), expected);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short date") << "dd/mm/yyyy" << "05/03/2024";
        QTest::newRow("m after h is minutes") << "dd/mm/yyyy hh:mm:ss" << "05/03/2024 07:08:09";
        QTest::newRow("n is minutes") << "hh:nn" << "07:08";
        QTest::newRow("m before s is minutes") << "m:ss" << "8:09";
        QTest::newRow("short forms") << "d/m/yy" << "5/3/24";
        QTest::newRow("quoted literal") << "dd 'de' mm" << "05 de 03";
    }

    void dates()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        const QDateTime value(QDate(2024, 3, 5), QTime(7, 8, 9));
        QCOMPARE(ReportFormat::formatDateTime(value, pattern), expected);
    }

    void values_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null is empty") << QVariant() << "" << "";
        QTest::newRow("integer") << QVariant(1234) << "" << "1234";
        QTest::newRow("double in general form") << QVariant(2.5) << "" << "2,5";
        QTest::newRow("double with format") << QVariant(2.5) << "#,0.000;-#,0.000" << "2,500";
        QTest::newRow("date as short date") << QVariant(QDate(2024, 12, 31)) << "" << "31/12/2024";
        QTest::newRow("date-time at midnight shows the date")
            << QVariant(QDateTime(QDate(2024, 12, 31), QTime(0, 0))) << "" << "31/12/2024";
        QTest::newRow("date-time with time")
            << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 1))) << "" << "31/12/2024 23:05:01";
        QTest::newRow("date-time with format")
            << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 1))) << "hh:nn" << "23:05";
        QTest::newRow("text unchanged") << QVariant(QStringLiteral("Câmara")) << "" << "Câmara";
    }

    void values()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(ReportFormat::formatValue(value, pattern, brazil()), expected);
    }
};

QTEST_MAIN(TestReportFormat)
#include "tst_reportformat.moc"
