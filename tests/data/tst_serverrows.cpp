// Rows of a PostgreSQL server read from libpq's result give the table Qt's driver would give.
#include "data/MemoryTable.h"
#include "data/MemoryTable_p.h"
#include "data/R13Error.h"
#include "data/postgres/PostgresDialect.h"
#include "data/postgres/PostgresResult_p.h"
#include "data/postgres/PostgresRowReader_p.h"
#include "tests/fixtures/ThrowawayServer.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cmath>

// Loads one 3000-row query twice, row by row: PostgresRowReader fills one table from libpq's own
// result and MemoryTableLoader fills the other from the QSqlQuery. The driver's table is the
// reference, and the two must agree in field types, nulls, value types and values. Both loaders
// share the query's current row, so each must take it before the next call of next(). The server
// has to be started in initTestCase before the test asks it for a connection, and the connection
// name used there is the one cleanupTestCase removes.
class tst_ServerRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTypeReadAsTheDriverReadsIt();

private:
    ThrowawayServer m_server;
};

void tst_ServerRows::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
}

void tst_ServerRows::cleanupTestCase()
{
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed. Both were
    // locals of the test, so they are gone by now.
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
}

void tst_ServerRows::everyTypeReadAsTheDriverReadsIt()
{
    // Each type the reading converts itself, nulls among them, and the forms it leaves to Qt's
    // driver: fractions of a second, a time zone, NaN and the infinities, bytes, a year before Christ.
    const QString sql = QStringLiteral(
        "SELECT n, CAST(n - 1500 AS smallint) AS small_v, CAST(n AS bigint) * -3000000007 AS big_v,"
        " CASE WHEN n % 9 <> 0 THEN CAST(n AS numeric(12, 3)) / 7 END AS numeric_v,"
        " CAST(n AS float8) * 1.5e10 AS float_v, CAST(n AS real) / 3 AS real_v,"
        " CASE n % 5 WHEN 0 THEN CAST('NaN' AS numeric) WHEN 1 THEN CAST('Infinity' AS float8)"
        "   WHEN 2 THEN CAST('-Infinity' AS float8) ELSE n END AS special_v,"
        " CASE n % 4 WHEN 0 THEN NULL WHEN 1 THEN 'ação' WHEN 2 THEN '' ELSE 'Ç' || (n % 7) END AS text_v,"
        " CAST('ab' || n AS varchar(10)) AS varchar_v, CAST('x' AS char(3)) AS char_v, n % 2 = 0 AS bool_v,"
        " CAST(DATE '2024-02-27' + n AS pg_catalog.date) AS date_v,"
        " TIMESTAMP '2024-02-27 23:58:09' + n * INTERVAL '1 minute 1 second' AS time_v,"
        " CASE WHEN n % 3 = 0 THEN TIMESTAMP '2025-03-05 07:08:09' + n * INTERVAL '1.25 second' END AS fraction_v,"
        " CASE WHEN n % 7 = 0 THEN TIMESTAMP '0044-03-15 12:00:00 BC' END AS before_christ_v,"
        " TIMESTAMPTZ '2025-03-05 07:08:09+00' + n * INTERVAL '1 hour' AS zoned_v,"
        " CAST(CAST(n AS text) AS bytea) AS bytes_v"
        " FROM generate_series(1, 3000) n ORDER BY n");
    QSqlDatabase db = m_server.adminConnection(QStringLiteral("postgres"), QStringLiteral("rows"));
    QSqlQuery query(db);
    // A forward-only query cannot go back to a row, which is why both tables are filled in a
    // single loop.
    query.setForwardOnly(true);
    // Makes the driver give numeric columns as doubles instead of text, the form the comparison
    // below expects of both tables. It must be set before exec().
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    QVERIFY(query.exec(sql));

    const PostgresDialect &dialect = PostgresDialect::instance();
    MemoryTable fromLibpq;
    MemoryTable fromDriver;
    MemoryTableLoader libpqLoader(fromLibpq, query.record(), dialect);
    MemoryTableLoader driverLoader(fromDriver, query.record(), dialect);
    while (query.next()) {
        const PostgresResult result = PostgresResult::ofCurrentRow(query);
        QVERIFY2(result.isValid(), "libpq's result of the row not found");
        QCOMPARE(result.columnCount(), query.record().count());
        // The function lets the reader ask Qt's driver for a column it does not convert itself. It
        // answers for the right row only while the query stays on this one.
        PostgresRowReader::addRow(libpqLoader, result, [&query](int column) { return query.value(column); });
        driverLoader.addRow(query);
    }
    libpqLoader.finish();
    driverLoader.finish();

    // Without a fixed count, two tables that were both empty or cut short would agree and pass.
    QCOMPARE(fromLibpq.recordCount(), 3000);
    QCOMPARE(fromLibpq.fieldCount(), fromDriver.fieldCount());
    for (int column = 0; column < fromDriver.fieldCount(); ++column)
        QCOMPARE(fromLibpq.field(column).dataType(), fromDriver.field(column).dataType());
    for (int row = 0; row < fromDriver.recordCount(); ++row) {
        for (int column = 0; column < fromDriver.fieldCount(); ++column) {
            const QVariant expected = fromDriver.value(row, column);
            const QVariant read = fromLibpq.value(row, column);
            // The three texts go into a single arg() call, so a percent sign inside a value is not
            // taken for a place mark.
            const QByteArray where =
                QStringLiteral("row %1, %2: %3 against %4")
                    .arg(row)
                    .arg(fromDriver.field(column).fieldName(), read.toString(), expected.toString())
                    .toUtf8();
            // Nulls are compared apart from values, because an empty text and a NULL, as in text_v
            // at n = 2 and n = 4, can otherwise pass for equal.
            QVERIFY2(read.isNull() == expected.isNull(), where.constData());
            // QVariant finds an integer 5 equal to a double 5.0, so the types need their own
            // check.
            QVERIFY2(read.userType() == expected.userType(), where.constData());
            // NaN is the one value unequal to itself.
            const bool bothNaN = expected.userType() == QMetaType::Double && std::isnan(expected.toDouble()) &&
                                 std::isnan(read.toDouble());
            QVERIFY2(bothNaN || read == expected, where.constData());
        }
    }
    // A date Qt's driver cannot read (Qt 6 cannot; Qt 5 reads the year alone) is read as no date,
    // never as a day counted from an invalid one.
    const int beforeChrist = int(fromLibpq.fieldNames().indexOf(QStringLiteral("BEFORE_CHRIST_V")));
    // The name is matched exactly, in capitals; a miss gives -1, which must not be used as a
    // column below.
    QVERIFY(beforeChrist >= 0);
    for (int row = 0; row < fromLibpq.recordCount(); ++row) {
        const QVariant value = fromLibpq.value(row, beforeChrist);
        const QDate day = value.toDateTime().date();
        // Null passes. A date that was read must lie in the years 1 to 9999, so one counted from
        // an invalid day fails here. Row 6, where n is 7, is the first with a date on the server.
        QVERIFY2(value.isNull() || (day.isValid() && day.year() >= 1 && day.year() <= 9999),
                 qPrintable(QStringLiteral("row %1: %2").arg(row).arg(value.toString())));
    }
    db.close();
}

// Runs without a display, yet with the application object that Qt needs to load its SQL drivers.
QTEST_GUILESS_MAIN(tst_ServerRows)
#include "tst_serverrows.moc"
