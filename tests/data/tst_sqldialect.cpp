// The SQL dialects: the Oracle texts as the plant's server expects them, and the SQLite fragments
// run on an embedded connection.

#include "compat/QtCompat.h"
#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/oracle/OracleDialect.h"
#include "data/postgres/PostgresDialect.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/oracle/OracleDialect.h"
#include "data/sqlite/SqliteDialect.h"
#include "tests/fixtures/FakePlantObjects.h"
#include "tests/fixtures/PlantFixture.h"

#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

// Checks the SQL text that the dialects produce. Oracle fragments are only compared as strings,
// SQLite fragments are wrapped in a SELECT by scalar() and judged by the value they give, and the
// PostgreSQL dialect is asked for its error messages. The SQLite tests share one connection,
// opened in initTestCase, and with it any session state such as the current company. The plant
// objects are set on the SqliteDialect class rather than on an instance, so a test that clears
// them has to put them back for the ones after it.
class tst_SqlDialect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oracleTexts_data();
    void oracleTexts();
    void oracleRolePasswordCannotChangeTheStatement();
    void sqliteExpressions_data();
    void sqliteExpressions();
    void sqliteSessionObjects();
    void sqliteHasNoRole();
    void plantObjectsAreDelegated();
    void likeIsCaseSensitive();
    void unsupportedMaskIsRefused();
    void serverFaultsSpeakPortuguese_data();
    void serverFaultsSpeakPortuguese();

private:
    QVariant scalar(const QString &expression);

    // The directory lasts as long as the test object, so it is removed only after cleanupTestCase
    // has deleted the connection that uses it.
    QTemporaryDir m_dir;
    // SqliteDialect is given this object's address, so it must stay alive until the pointer is
    // cleared in cleanupTestCase.
    FakePlantObjects m_plant;
    // Owned by the test object as its QObject parent, but deleted earlier by hand; deleting a
    // child takes it off its parent, so it is not deleted twice.
    DatabaseConnection *m_connection = nullptr;
};

void tst_SqlDialect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SqliteDialect::setPlantObjects(&m_plant);
    const QString path = PlantFixture::create(m_dir.path());
    m_connection = new DatabaseConnection(QStringLiteral("dialect"), this);
    m_connection->setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + path);
    // Given in small letters on purpose: sqliteSessionObjects expects the database user back as
    // SUPERVISOR.
    m_connection->setParam(DatabaseConnection::User_Name, QStringLiteral("supervisor"));
    m_connection->setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
    m_connection->open();
}

void tst_SqlDialect::cleanupTestCase()
{
    // The connection goes first, while the plant objects are still set.
    delete m_connection;
    SqliteDialect::setPlantObjects(nullptr);
}

// Turns an expression into a one-column query, such as SELECT NVL(NULL, 5) AS V, and returns the
// value in the first row. The expression is pasted in as it stands, so it must bring its own
// quotes and hold no parameter without a value. A statement the database rejects throws instead of
// returning a value.
QVariant tst_SqlDialect::scalar(const QString &expression)
{
    SqlStatement statement(*m_connection);
    statement.setSql(QStringLiteral("SELECT ") + expression + QStringLiteral(" AS V"));
    MemoryTable table;
    statement.open(table);
    return table.value(0, 0);
}

// Each row pairs the text a dialect builds with the exact text wanted, so even a changed space
// fails. No Oracle server is needed.
void tst_SqlDialect::oracleTexts_data()
{
    const OracleDialect &oracle = OracleDialect::instance();
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The role statement is optional, since a dialect may have none, hence the dereference. The
    // password stands in double quotes, which keeps its case.
    QTest::newRow("set role") << *oracle.setRoleStatement(QStringLiteral("NORTA_USER"), QStringLiteral("s3nha"))
                              << "SET ROLE NORTA_USER IDENTIFIED BY \"s3nha\"";
    QTest::newRow("language settings") << oracle.setNlsParametersStatement() << "BEGIN NORTA.SET_NLS_PARAMETERS; END;";
    QTest::newRow("set company") << oracle.setEmpresaStatement() << "BEGIN NORTA.PKG_NORTA.SET_EMPRESA(:empresa); END;";
    QTest::newRow("current company") << oracle.getEmpresa() << "NORTA.PKG_NORTA.GET_EMPRESA";
    QTest::newRow("database user") << oracle.databaseUser() << "USER";
    QTest::newRow("server time") << oracle.sysdate() << "SYSDATE";
    QTest::newRow("dual") << oracle.dual() << "DUAL";
    QTest::newRow("date arithmetic") << oracle.addDays(QStringLiteral(":DATA_ABATE_FINAL"), QStringLiteral("0.99999"))
                                     << ":DATA_ABATE_FINAL + 0.99999";
    QTest::newRow("date text") << oracle.dateText(QStringLiteral("R.DATA_ABATE"))
                               << "TO_CHAR(R.DATA_ABATE,'DD/MM/YYYY')";
    QTest::newRow("time text") << oracle.timeText(QStringLiteral("PD.DATA_MOVIMENTO"))
                               << "TO_CHAR(PD.DATA_MOVIMENTO,'HH24:MI:SS')";
    QTest::newRow("date-time number") << oracle.dateTimeNumber(QStringLiteral("PD.DATA_MOVIMENTO"))
                                      << "TO_NUMBER(TO_CHAR(PD.DATA_MOVIMENTO,'YYYYMMDDHH24MISS'))";
    // Day 5 and month 3 differ, so swapping them would show in the text.
    QTest::newRow("date literal") << oracle.dateLiteral(QDate(2025, 3, 5)) << "TO_DATE('05/03/2025','DD/MM/YYYY')";
    QTest::newRow("company permission") << oracle.permissaoEmpresa(QStringLiteral("e.codigo_empresa"))
                                        << "NORTA.PERMISSAO_EMPRESA(e.codigo_empresa)";
    QTest::newRow("conformity text")
        << oracle.concatenaDestino(QStringLiteral("R.ID_REGISTRO_ABATE"), QStringLiteral("'AB'"),
                                   QStringLiteral("LE.ID_LOTE_ENTRADA"))
        << "NORTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, 'AB', LE.ID_LOTE_ENTRADA)";
    QTest::newRow("placeholder") << oracle.placeholder(QStringLiteral("empresa"), 0) << ":empresa";
    // SQLite's mark is built from the position and drops the name, so index 2 gives :p2, while
    // Oracle keeps the name and ignores the position.
    QTest::newRow("SQLite placeholder") << SqliteDialect::instance().placeholder(QStringLiteral("Empresa"), 2) << ":p2";
}

void tst_SqlDialect::oracleTexts()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void tst_SqlDialect::oracleRolePasswordCannotChangeTheStatement()
{
    const OracleDialect &oracle = OracleDialect::instance();
    // A double quote would close the quoted password and let the rest run on as SQL. The dialect
    // throws instead of building the statement.
    QVERIFY_THROWS_EXCEPTION(
        R13Error, oracle.setRoleStatement(QStringLiteral("NORTA_USER"), QStringLiteral("x\" ; DROP TABLE T; --")));
    // A line break inside the password is refused in the same way.
    QVERIFY_THROWS_EXCEPTION(R13Error, oracle.setRoleStatement(QStringLiteral("NORTA_USER"), QStringLiteral("a\nb")));
}

void tst_SqlDialect::sqliteExpressions_data()
{
    const SqliteDialect &sqlite = SqliteDialect::instance();
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");
    const QString date = QStringLiteral("'2025-03-10 00:00:00'");
    // 0.99999 of a day is 86399.136 seconds; without the fraction that is 23:59:59, still on 10
    // March. A whole day added would reach midnight of the 11th and take in rows of the next day.
    QTest::newRow("last day counts up to 0.99999 of it") << sqlite.addDays(date, QStringLiteral("0.99999"))
                                                         << QVariant(QDateTime(QDate(2025, 3, 10), QTime(23, 59, 59)));
    QTest::newRow("whole days") << sqlite.addDays(date, QStringLiteral("2"))
                                << QVariant(QDateTime(QDate(2025, 3, 12), QTime(0, 0)));
    QTest::newRow("date text") << sqlite.dateText(QStringLiteral("'2025-03-05 07:08:09'"))
                               << QVariant(QStringLiteral("05/03/2025"));
    QTest::newRow("time text") << sqlite.timeText(QStringLiteral("'2025-03-05 17:08:09'"))
                               << QVariant(QStringLiteral("17:08:09"));
    // A null date must stay null and not become an empty text.
    QTest::newRow("date text of null") << sqlite.dateText(QStringLiteral("NULL")) << QVariant();
    // With the year first and the seconds last, the order of the numbers is the order of the
    // times. The value has 14 digits and needs a 64-bit integer.
    QTest::newRow("date-time number sorts")
        << sqlite.dateTimeNumber(QStringLiteral("'2025-03-05 17:08:09'")) << QVariant(qlonglong(20250305170809));
    // The text is 01022025001000, that is 01/02/2025 00:10:00, and turning it into a number drops
    // the leading zero. Numbers of this form do not sort by time.
    QTest::newRow("day-first number as the plant writes it")
        << sqlite.toNumber(sqlite.toChar(QStringLiteral("'2025-02-01 00:10:00'"), QStringLiteral("DDMMYYYYHH24MISS")))
        << QVariant(qlonglong(1022025001000));
    // The literal comes back as a date-time at midnight, not as a plain text.
    QTest::newRow("date literal") << sqlite.dateLiteral(QDate(2025, 3, 5))
                                  << QVariant(QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    QTest::newRow("dual has one row") << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(sqlite.dual())
                                      << QVariant(qlonglong(1));
    QTest::newRow("NVL of null") << "NVL(NULL, 5)" << QVariant(qlonglong(5));
    QTest::newRow("NVL of a value") << "NVL('a', 'b')" << QVariant(QStringLiteral("a"));
    // DECODE takes the first argument and compares it with each pair in turn: 2 is not 1, then 2
    // is 2, so the result is 'dois'. A last argument without a partner is the default.
    QTest::newRow("DECODE matches a number")
        << "DECODE(2, 1, 'um', 2, 'dois', 'outro')" << QVariant(QStringLiteral("dois"));
    // Numbers match by value, whatever their storage: the integer 7 equals the real 7.0.
    QTest::newRow("DECODE integer against real") << "DECODE(7, 7.0, 'sim', 'nao')" << QVariant(QStringLiteral("sim"));
    QTest::newRow("DECODE default") << "DECODE(9, 1, 'um', 'outro')" << QVariant(QStringLiteral("outro"));
    QTest::newRow("DECODE without default gives null") << "DECODE(9, 1, 'um')" << QVariant();
    // Unlike the = operator in SQL, DECODE treats two NULLs as equal.
    QTest::newRow("DECODE matches NULL with NULL")
        << "DECODE(NULL, NULL, 'nulo', 'valor')" << QVariant(QStringLiteral("nulo"));
    QTest::newRow("DECODE text") << "DECODE('B', 'A', 1, 'B', 2)" << QVariant(qlonglong(2));
    QTest::newRow("DECODE text is exact") << "DECODE('b', 'B', 1, 0)" << QVariant(qlonglong(0));
    // A filter of 0 yields the third argument, here 11. With a column in that place the column is
    // compared with itself, and so no row with a value is left out.
    QTest::newRow("DECODE as the filters use it: 0 means all") << "DECODE(0, 0, 11, 0)" << QVariant(qlonglong(11));
    // Accented letters stay as they are, so only the a and the o of 'ação' change.
    QTest::newRow("UPPER changes only a to z") << "UPPER('ação')" << QVariant(QStringLiteral("AçãO"));
    QTest::newRow("LOWER changes only A to Z") << "LOWER('AÇÃO')" << QVariant(QStringLiteral("aÇÃo"));
}

void tst_SqlDialect::sqliteExpressions()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    QCOMPARE(scalar(expression), expected);
}

void tst_SqlDialect::sqliteSessionObjects()
{
    const SqliteDialect &sqlite = SqliteDialect::instance();
    QCOMPARE(scalar(sqlite.databaseUser()), QVariant(QStringLiteral("SUPERVISOR")));

    SqlStatement setCompany(*m_connection);
    setCompany.setSql(sqlite.setEmpresaStatement());
    // The company is passed as a double, which is why the checks below compare it both as a number
    // and with an integer code.
    setCompany.setParam(QStringLiteral("empresa"), 7.0);
    setCompany.exec();
    // Adding 0 makes SQLite return a number even if the company is stored as text.
    QCOMPARE(scalar(sqlite.getEmpresa() + QStringLiteral(" + 0")).toDouble(), 7.0);
    // DECODE(company, GET_EMPRESA, 1, 2) as the line list orders it: integer code against the number
    QCOMPARE(scalar(QStringLiteral("DECODE(7, %1, 1, 2)").arg(sqlite.getEmpresa())), QVariant(qlonglong(1)));

    SqlStatement nls(*m_connection);
    nls.setSql(sqlite.setNlsParametersStatement());
    // There is no result to look at; the test is that the statement runs without throwing.
    nls.exec();

    const QDateTime server = scalar(sqlite.sysdate()).toDateTime();
    QVERIFY(server.isValid());
    // Five seconds allow for a slow run. A clock in UTC instead of local time would be hours off
    // on a machine in most zones.
    QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime())) < 5);
}

void tst_SqlDialect::sqliteHasNoRole()
{
    // An empty optional, and not an empty text, tells the caller that there is no statement to
    // run.
    QVERIFY(!SqliteDialect::instance().setRoleStatement(QStringLiteral("NORTA_USER"), QStringLiteral("x")).has_value());
}

void tst_SqlDialect::plantObjectsAreDelegated()
{
    const SqliteDialect &sqlite = SqliteDialect::instance();
    // The dialect must return exactly the text of the plant object, with the dialect's own
    // databaseUser() passed as the user.
    QCOMPARE(sqlite.permissaoEmpresa(QStringLiteral("1")),
             m_plant.permissaoEmpresa(QStringLiteral("1"), sqlite.databaseUser()));
    // The text is now run as well: the fake plant grants company 1 and refuses company 3.
    QCOMPARE(scalar(sqlite.permissaoEmpresa(QStringLiteral("1"))), QVariant(qlonglong(1)));
    QCOMPARE(scalar(sqlite.permissaoEmpresa(QStringLiteral("3"))), QVariant(qlonglong(0)));
    QCOMPARE(scalar(sqlite.concatenaDestino(QStringLiteral("5"), QStringLiteral("'A'"), QStringLiteral("9"))),
             QVariant(QStringLiteral("DESTINO 5/A/9")));

    // With no plant objects the dialect throws while building the text, before any statement
    // reaches the database.
    SqliteDialect::setPlantObjects(nullptr);
    QVERIFY_THROWS_EXCEPTION(R13Error, sqlite.permissaoEmpresa(QStringLiteral("1")));
    // The pointer is shared by the whole program, so it is restored for later tests.
    SqliteDialect::setPlantObjects(&m_plant);
}

void tst_SqlDialect::likeIsCaseSensitive()
{
    // SQLite's own LIKE ignores the case of A to Z and would give 1 here, so this holds only if
    // the connection has changed that.
    QCOMPARE(scalar(QStringLiteral("'DIANTEIRO' LIKE 'dian%'")), QVariant(qlonglong(0)));
    QCOMPARE(scalar(QStringLiteral("'DIANTEIRO' LIKE 'DIAN%'")), QVariant(qlonglong(1)));
}

void tst_SqlDialect::unsupportedMaskIsRefused()
{
    // The mask is checked when the text is built, so the exception comes without running anything.
    QVERIFY_THROWS_EXCEPTION(R13Error, SqliteDialect::instance().toChar(QStringLiteral("D"), QStringLiteral("MON-YY")));
}

// What the server or Qt's driver says of a failed statement becomes one Portuguese message; the
// server's own words stay only as a detail, and no failure gives an empty message.
void tst_SqlDialect::serverFaultsSpeakPortuguese_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    const QString lost = QStringLiteral("A conexão com o servidor de banco de dados foi perdida.");
    // With neither text nor code there is nothing to quote, and the failure is reported as a lost
    // connection.
    QTest::newRow("prepare after the session ended: no text at all") << QString() << QString() << lost;
    QTest::newRow("administrator ended the session") << "FATAL:  terminating connection due to administrator command"
                                                     << "57P01" << lost;
    // No code comes with this fault, nor with the next, so the text alone must lead to the
    // message.
    QTest::newRow("server shutting down")
        << "server closed the connection unexpectedly\nThis probably means the server terminated abnormally"
        << QString() << lost;
    QTest::newRow("no connection") << "no connection to the server" << QString() << lost;
    // PostgreSQL also uses code 57014 when a user cancels a query; it is the text that names the
    // timeout.
    QTest::newRow("statement timeout") << "ERROR:  canceling statement due to statement timeout"
                                       << "57014"
                                       << "cancelou a consulta por exceder o tempo limite";
    // The wanted piece runs from the Portuguese sentence over the colon into the server's words,
    // so it checks that the detail is kept and follows the message.
    QTest::newRow("rights") << "ERROR:  permission denied for table pesagem_desossa"
                            << "42501"
                            << "não tem permissão para esta consulta: ERROR:  permission denied";
}

void tst_SqlDialect::serverFaultsSpeakPortuguese()
{
    QFETCH(QString, text);
    QFETCH(QString, code);
    QFETCH(QString, message);
    // The text is passed as the database's part of the error and the driver's part is left empty.
    const QSqlError error(QString(), text, QSqlError::StatementError, code);
    const QString said = PostgresDialect::instance().errorMessage(error);
    // The rows hold only a part of the message, since server details may follow it, so this looks
    // for that part instead of comparing the whole.
    QVERIFY2(said.contains(message), qPrintable(said));
}

QTEST_GUILESS_MAIN(tst_SqlDialect)
#include "tst_sqldialect.moc"
