/*
 * Checks the text that ReportFormat::formatValue gives for a QVariant and a display pattern. Qt
 * Test calls values_data first to fill a table, then runs values once for each row, so a new case
 * is a new row there. Every row is formatted with FormatSettings::brazilian(), hence the decimal
 * comma, the dot between thousands and the day before the month. An empty pattern asks for the
 * default form of the value's own type.
 */
#include "reportengine/ReportFormat.h"

#include <QtTest>

using namespace ReportEngine;

// A field value as a data text shows it, with the Brazilian settings the plant prints with. The
// display formats themselves are the shared formatter's (tests/format).
class tst_ReportFormat : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
};

void tst_ReportFormat::values_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("null is empty") << QVariant() << ""
                                   << "";
    QTest::newRow("integer") << QVariant(1234) << ""
                             << "1234";
    QTest::newRow("double in general form") << QVariant(2.5) << ""
                                            << "2,5";
    // The pattern is written with a dot for decimals whatever the settings; only the result takes
    // the comma, so 2.5 gives 2,500.
    QTest::newRow("double with format") << QVariant(2.5) << "#,0.000;-#,0.000"
                                        << "2,500";
    QTest::newRow("date as short date") << QVariant(QDate(2024, 12, 31)) << ""
                                        << "31/12/2024";
    // A time of exactly 00:00 is dropped, so the value reads as a plain date.
    QTest::newRow("date-time at midnight shows the date") << QVariant(QDateTime(QDate(2024, 12, 31), QTime(0, 0))) << ""
                                                          << "31/12/2024";
    QTest::newRow("date-time with time") << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 1))) << ""
                                         << "31/12/2024 23:05:01";
    // Minutes are nn, since m stands for the month, as in d/m/yy below.
    QTest::newRow("date-time with format") << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 1))) << "hh:nn"
                                           << "23:05";
    QTest::newRow("double in exponent form") << QVariant(1.5e20) << ""
                                             << "1,5E20";
    QTest::newRow("integer with format") << QVariant(1234) << "#,0"
                                         << "1.234";
    QTest::newRow("date with format") << QVariant(QDate(2024, 12, 31)) << "d/m/yy"
                                      << "31/12/24";
    // Unlike the first row, this variant has a type, but the date in it is invalid.
    QTest::newRow("invalid date is empty") << QVariant(QDate()) << ""
                                           << "";
    QTest::newRow("time") << QVariant(QTime(7, 8, 9)) << ""
                          << "07:08:09";
    QTest::newRow("time with format") << QVariant(QTime(7, 8, 9)) << "hh:nn"
                                      << "07:08";
    QTest::newRow("text unchanged") << QVariant(QStringLiteral("Câmara")) << ""
                                    << "Câmara";
}

void tst_ReportFormat::values()
{
    QFETCH(QVariant, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(ReportFormat::formatValue(value, pattern, FormatSettings::brazilian()), expected);
}

QTEST_MAIN(tst_ReportFormat)
#include "tst_reportformat.moc"
