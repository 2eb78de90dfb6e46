// Statements: parameter marks found outside literals and comments, names without regard to case,
// values bound with their kind, and errors for unknown or unset parameters.

#include "compat/QtCompat.h"
#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/sqlite/SqliteDialect.h"
#include "tests/fixtures/FakePlantObjects.h"
#include "tests/fixtures/PlantFixture.h"

#include <QTemporaryDir>
#include <QTest>

// Follows a SqlStatement from its text to the values the database receives. Each test makes its
// own statement on the shared connection and works in a fixed order: the text first, because the
// parameters are found in it, then the values, then exec() or open(). Finding names needs no
// database work, while the tests of value kinds ask SQLite what actually arrived. TaggedValue is
// made known to Qt's type system here because the test data carries it in a column.
Q_DECLARE_METATYPE(TaggedValue)

class tst_Statement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parameterNames_data();
    void parameterNames();
    void valuesSurviveANewText();
    void repeatedNamesBindOnce();
    void valuesKeepTheirKind_data();
    void valuesKeepTheirKind();
    void errors();
    void databaseErrorsCarryTheDriverMessage();

private:
    QTemporaryDir m_dir;
    FakePlantObjects m_plant;
    // Declared after m_dir and so destroyed before it; cleanupTestCase resets it earlier still,
    // while the plant objects are set.
    std::unique_ptr<DatabaseConnection> m_connection;
};

void tst_Statement::initTestCase()
{
    SqliteDialect::setPlantObjects(&m_plant);
    m_connection = PlantFixture::openConnection(QStringLiteral("statement"), m_dir.path());
}

void tst_Statement::cleanupTestCase()
{
    m_connection.reset();
    SqliteDialect::setPlantObjects(nullptr);
}

void tst_Statement::parameterNames_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("plain") << QStringList{"SELECT * FROM T WHERE A = :A AND B = :Beta_2"} << QStringList{"A", "Beta_2"};
    QTest::newRow("numeric name") << QStringList{"SELECT X FROM T WHERE K = :1"} << QStringList{"1"};
    // A name is listed where it first appears and in its first spelling, so :filtrar adds nothing
    // to FILTRAR.
    QTest::newRow("repeated, any case, listed once")
        << QStringList{"WHERE (:FILTRAR = 1 AND D BETWEEN :DI AND :DF) OR (:filtrar = 0)"}
        << QStringList{"FILTRAR", "DI", "DF"};
    // Without regard for the quotes, the time mask would give two false names, MI and SS.
    QTest::newRow("inside a string literal: not a mark")
        << QStringList{"SELECT TO_CHAR(D, 'HH24:MI:SS'), ':X' FROM T WHERE A = :A"} << QStringList{"A"};
    // Two quotes in a row stand for one inside the literal, so :not is still part of it.
    QTest::newRow("doubled quote inside a literal")
        << QStringList{"SELECT 'it''s :not' FROM T WHERE A = :A"} << QStringList{"A"};
    QTest::newRow("quoted identifier") << QStringList{"SELECT SYSDATE \"Data:x\" FROM DUAL WHERE 1 = :P"}
                                       << QStringList{"P"};
    // The comment ends with its line. If the lines were joined by a space, :A would be swallowed
    // by the comment too.
    QTest::newRow("line comment") << QStringList{"SELECT 1 -- :ignored", "FROM T WHERE A = :A"} << QStringList{"A"};
    QTest::newRow("block comment markers")
        << QStringList{"SELECT * FROM (",         "SELECT 1 X",  ")", "/* Clausula WHERE :no */",
                       "/* Clausula ORDER BY */", "WHERE X = :X"}
        << QStringList{"X"};
    QTest::newRow("PL/SQL block") << QStringList{"BEGIN NORTA.PKG_NORTA.SET_EMPRESA(:empresa); END;"}
                                  << QStringList{"empresa"};
    // A colon followed by an equals sign starts no name, and the search goes on to find :V.
    QTest::newRow("assignment is not a mark") << QStringList{"BEGIN X := :V; END;"} << QStringList{"V"};
    QTest::newRow("no marks") << QStringList{"SELECT 1"} << QStringList{};
}

void tst_Statement::parameterNames()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    SqlStatement statement(*m_connection);
    statement.setSql(lines);
    QCOMPARE(statement.paramNames(), names);
    // Finding the names must leave the text itself as it was given, with its lines joined by line
    // breaks.
    QCOMPARE(statement.text(), lines.join(QLatin1Char('\n')));
}

void tst_Statement::valuesSurviveANewText()
{
    SqlStatement statement(*m_connection);
    statement.setSql(QStringLiteral("SELECT :a AS A, :b AS B"));
    statement.setParam(QStringLiteral("A"), qint32(1));
    statement.setParam(QStringLiteral("b"), qint32(2));
    // Values are carried over by name: A keeps its 1 although it was written :a before, B is
    // dropped with its mark, and C is new and has no value.
    statement.setSql(QStringList{QStringLiteral("SELECT :A AS A"), QStringLiteral(", :C AS C")});
    QCOMPARE(statement.param(QStringLiteral("a")).toLongLong(), 1);
    QVERIFY(!statement.hasParam(QStringLiteral("B")));
    QVERIFY_THROWS_EXCEPTION(R13Error, statement.exec()); // C has no value yet
}

void tst_Statement::repeatedNamesBindOnce()
{
    SqlStatement statement(*m_connection);
    // AND binds before OR, so the range of codes counts only in the :ativo = 0 branch. A value of
    // 1 selects the active families of any code, and 0 selects the codes 10 to 12.
    statement.setSql({QStringLiteral("SELECT CODIGO_FAMILIA FROM NORTA_PCP.FAMILIA"),
                      QStringLiteral("WHERE ((:ATIVO = 1) AND ATIVO = 1) OR (:ativo = 0)"),
                      QStringLiteral("AND CODIGO_FAMILIA BETWEEN :DE AND :ATE ORDER BY 1")});
    statement.setParam(QStringLiteral("Ativo"), qint16(1));
    statement.setParam(QStringLiteral("DE"), qint32(10));
    statement.setParam(QStringLiteral("ATE"), qint32(12));
    MemoryTable table;
    statement.open(table);
    QCOMPARE(table.recordCount(), 2);
    // One call changes both places where the name stands, and the statement can be opened again
    // without setting its text anew.
    statement.setParam(QStringLiteral("ATIVO"), qint16(0));
    statement.open(table);
    QCOMPARE(table.recordCount(), 3);
}

void tst_Statement::valuesKeepTheirKind_data()
{
    QTest::addColumn<TaggedValue>("value");
    QTest::addColumn<QString>("sqliteType");
    QTest::newRow("16-bit integer") << TaggedValue(qint16(5)) << "integer";
    QTest::newRow("32-bit integer") << TaggedValue(qint32(5)) << "integer";
    QTest::newRow("unsigned byte") << TaggedValue(quint8(5)) << "integer";
    QTest::newRow("64-bit float") << TaggedValue(5.5) << "real";
    // A currency keeps four decimals, so 2.71828 comes back as 2.7183 in the test below.
    QTest::newRow("currency") << TaggedValue::currency(2.71828) << "real";
    // SQLite has no storage type for booleans or dates; they arrive as an integer and as text.
    QTest::newRow("boolean") << TaggedValue::boolean(true) << "integer";
    QTest::newRow("date as text") << TaggedValue(QDateTime(QDate(2025, 3, 5), QTime(7, 8, 9))) << "text";
    QTest::newRow("unicode text") << TaggedValue(QStringLiteral("ação")) << "text";
    QTest::newRow("null") << TaggedValue::null() << "null";
}

void tst_Statement::valuesKeepTheirKind()
{
    QFETCH(TaggedValue, value);
    QFETCH(QString, sqliteType);
    SqlStatement statement(*m_connection);
    // typeof() reports how SQLite holds the bound value itself, before any reading back could
    // convert it.
    statement.setSql(QStringLiteral("SELECT typeof(:V) AS T, :V AS V"));
    statement.setParam(QStringLiteral("V"), value);
    MemoryTable table;
    statement.open(table);
    QCOMPARE(table.fieldByName(QStringLiteral("T")).asString(), sqliteType);
    // The storage type alone would not show a wrong date format or a missing rounding, so these
    // two kinds are also read back.
    if (value.kind() == TaggedValue::Kind::Date)
        QCOMPARE(table.fieldByName(QStringLiteral("V")).asDateTime(), value.toDateTime());
    else if (value.kind() == TaggedValue::Kind::Currency)
        QCOMPARE(table.fieldByName(QStringLiteral("V")).asFloat(), 2.7183);
}

void tst_Statement::errors()
{
    SqlStatement statement(*m_connection);
    statement.setSql(QStringLiteral("SELECT :A"));
    try {
        // The exception must come from setParam() itself, and the message repeats the name as the
        // caller wrote it.
        statement.setParam(QStringLiteral("B"), qint32(1));
        QFAIL("unknown parameter accepted");
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Parâmetro 'B' não encontrado."));
    }
    try {
        // The refused B changed nothing: A is still without a value, and exec() names it.
        statement.exec();
        QFAIL("parameter without value accepted");
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Parâmetro 'A' sem valor."));
    }
    // An array is accepted as a value and refused only when the statement runs, since it cannot be
    // bound as one parameter.
    statement.setParam(QStringLiteral("A"), TaggedValue::array({1, 2}));
    QVERIFY_THROWS_EXCEPTION(R13Error, statement.exec());
}

void tst_Statement::databaseErrorsCarryTheDriverMessage()
{
    SqlStatement statement(*m_connection);
    statement.setSql(QStringLiteral("SELECT NADA FROM NORTA_PCP.FAMILIA"));
    MemoryTable table;
    try {
        // Only a DatabaseError is caught, so the fault must arrive as that type, with the driver's
        // text naming the bad column.
        statement.open(table);
        QFAIL("bad column accepted");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.message().contains(QLatin1String("NADA")), qPrintable(error.message()));
    }
    // A failed open() must leave the table inactive, so that it cannot pass for an empty result.
    QVERIFY(!table.isActive());
}

QTEST_GUILESS_MAIN(tst_Statement)
#include "tst_statement.moc"
