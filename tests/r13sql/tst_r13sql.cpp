// The report's statements on a hand-built plant: every branch of the list, its value rules and
// filters, the legend's levels, the variants' orderings and the filter window's statements. The same
// cases run on the embedded file and, with R13_TEST_DATABASE=server, on a throwaway PostgreSQL server
// holding the same plant: both must give the same rows.

#include "data/DatabaseConnection.h"
#include "data/DatabaseHelpers.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"
#include "data/oracle/OracleDialect.h"
#include "data/sqlite/SqliteDialect.h"
#include "plantdb/DatabaseUsers.h"
#include "plantdb/EmbeddedPlant.h"
#include "plantgen/DatabaseUserWriter.h"
#include "plantgen/PlantSchema.h"
#include "reports/R13Sql.h"
#include "tests/fixtures/ThrowawayServer.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

// The filter of one run, as the filter window turns its controls into parameters.
struct Filter
{
    // The defaults switch no filter on: setFilter turns them into zero switches, and the dates
    // below then have no effect. A test case changes just the members it is about, so a changed
    // default changes the meaning of each case that relies on it.
    int line = 1;
    // 0 lists every type; the cases use 1 for hindquarters and 3 for forequarters.
    int quarterType = 0;
    int habilitation = 0;
    int sequestration = 1;
    QVector<int> orders; // empty: every order
    // The two dates are bound whether this is set or not; the switch alone decides if the
    // statement looks at them.
    bool slaughterRange = false;
    // Whole days without a time. setFilter sends both as midnight and the statement itself
    // stretches the last day to its end, so equal dates mean one full day.
    QDate slaughterFrom{2025, 1, 30};
    QDate slaughterTo{2025, 1, 30};
    bool deboningRange = false;
    // Exact moments, unlike the slaughter days: the statement does not widen them. The end falls
    // on the very second of the 101.50 weighing, which makes the default range a test of the
    // inclusive end.
    QDateTime deboningFrom{QDate(2025, 1, 31), QTime(11, 0)};
    QDateTime deboningTo{QDate(2025, 1, 31), QTime(23, 50)};
    // 0 orders by slaughter sequence, 1 by deboning time. It reaches the database in variant 7
    // alone; variant 6 has no such parameter.
    int ordering = 0;

    // Returns the object itself so that a filter can be written inside one expression, as in
    // Filter().onLine(2). The reference points to a temporary there and ends with the full
    // expression; keep a copy, not the reference.
    Filter &onLine(int l)
    {
        line = l;
        return *this;
    }
};

// Fixed at two decimals with a point in any locale, so 88 becomes "88.00" and the expected lists
// can be plain text. rowText goes through the field's own text instead, where the same kind of
// number reads "260,75".
QString weightText(double weight)
{
    return QString::number(weight, 'f', 2);
}

} // namespace

// Lets QTest carry the type in a data column and QFETCH take it out again. The macro specialises a
// global template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Filter)
Q_DECLARE_METATYPE(R13Variant)

class tst_R13Sql : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order they are declared, with this one before all others, and
    // uses each _data slot to feed the test of the same name. The tests share one connection, so
    // one that changes its company or database has to put it back.
    void initTestCase();
    void cleanupTestCase();

    void listsEachWeighingOnceInTheReportOrder_data();
    void listsEachWeighingOnceInTheReportOrder();
    void valueRulesOfTheLine1Rows_data();
    void valueRulesOfTheLine1Rows();
    void perSideStorageHabilitationAndConformity();
    void inspectionTextAndCompanyWithoutParameters();
    void listColumnsOfBothVariants();
    void legendLevels_data();
    void legendLevels();
    void legendHonoursTheListFilters();
    void productionLinesOfTheCompanyFirst();
    void familyAndHabilitationLookups();
    void productionOrderLookupCoversWholeDays();
    void emissionDateOfTheCompany();
    void oracleTextsKeepTheServerFragments();
    void twoDomesticMarketHabilitationsRefuseTheList();
    void userNamesInAnyCase_data();
    void userNamesInAnyCase();

private:
    void connectTo(const QString &path);
    void setFilter(SqlStatement &statement, const Filter &filter, bool withOrdering);
    QStringList listWeights(const Filter &filter, R13Variant variant = R13Variant::V7);
    void runList(MemoryTable &table, const Filter &filter, R13Variant variant = R13Variant::V7);
    QStringList legendRows(const Filter &filter);
    QString rowText(MemoryTable &table, const QStringList &fields);

    // Holds the plant files of the run and deletes them when the test object goes, after
    // cleanupTestCase has let go of the connection.
    QTemporaryDir m_dir;
    // Owned here through a plain pointer: created in initTestCase, deleted in cleanupTestCase, and
    // published as Global_Library in between.
    TGlobal_Library *m_library = nullptr;
    std::unique_ptr<ThrowawayServer> m_server; // with R13_TEST_DATABASE=server
    QSet<QString> m_loaded; // plant files already on the server
};

// Builds the plant as a SQLite file in both modes, since the server is loaded from that same file.
// The steps depend on each other: tables, rows, indexes, user, commit, and only then the
// connection the tests use.
void tst_R13Sql::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("r13.db"));
    {
        // The block around this connection matters: the QSqlDatabase and the QSqlQuery must both
        // be gone before removeDatabase is called, or Qt warns that the connection is still in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(db.transaction()); // one write to disk instead of one per row
        PlantSchema::createTables(db);
        QFile script(QFINDTESTDATA("r13_fixture.sql"));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QSqlQuery query(db);
        // The SQLite driver takes one statement per exec, so the script is cut at each semicolon
        // that ends a line. A semicolon in the middle of a line does not cut, and a statement
        // whose semicolon is followed by a blank or a remark would run into the next one.
        for (const QString &statement : QString::fromUtf8(script.readAll()).split(QStringLiteral(";\n"))) {
            QString sql;
            for (const QString &line : statement.split(QLatin1Char('\n'))) {
                // A remark line above a statement lands in the same piece as the statement, so the
                // remarks are dropped line by line instead of skipping the piece. A remark after
                // code on the same line stays in the text.
                if (!line.trimmed().startsWith(QLatin1String("--")))
                    sql += line + QLatin1Char('\n');
            }
            // What follows the last semicolon, or a piece of remarks alone, comes out blank and is
            // not executed.
            if (!sql.trimmed().isEmpty())
                QVERIFY2(query.exec(sql), qPrintable(query.lastError().text() + QLatin1Char('\n') + sql));
        }
        // Created after the rows, so the inserts above do not have to keep the indexes up to date.
        PlantSchema::createIndexes(db);
        DatabaseUsers::add(db, QStringLiteral("SUPERVISOR"), QStringLiteral("segredo"), {1, 2, 3});
        QVERIFY(db.commit());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));

    EmbeddedPlant::registerObjects();
    // Any other value, or none, leaves m_server null, and connectTo reads that as the embedded
    // file.
    if (qEnvironmentVariable("R13_TEST_DATABASE") == QLatin1String("server")) {
        m_server = std::make_unique<ThrowawayServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    }
    // Has to exist before connectTo, which configures the connection the library holds. The global
    // pointer is set to the same object before the first statement runs.
    m_library = new TGlobal_Library;
    Global_Library = m_library;
    connectTo(path);
}

// Points the main connection at a plant file and opens it. It is called again to move to another
// plant, as twoDomesticMarketHabilitationsRefuseTheList does, so what it sets must not depend on
// being the first call.
void tst_R13Sql::connectTo(const QString &path)
{
    DatabaseConnection *connection = m_library->DBXConnection;
    QString database = QStringLiteral("sqlite:") + path;
    if (m_server) {
        // Each plant file becomes a database of its own name on the server.
        const QString name = QFileInfo(path).completeBaseName().replace(QLatin1Char('-'), QLatin1Char('_'));
        // A plant is loaded once and found again by name, so returning to r13.db costs no second
        // load. The file two-domestic.db becomes two_domestic. The key is the base name without
        // its folder, so two plant files need different names.
        if (!m_loaded.contains(name)) {
            try {
                m_server->loadPlant(path, name, QStringLiteral("supervisor"), QStringLiteral("segredo"));
            } catch (const R13Error &error) {
                QFAIL(qPrintable(error.message()));
            }
        }
        // A failed load leaves the function above, so a name enters the set only when its database
        // is there.
        m_loaded.insert(name);
        database = m_server->url(name);
    }
    connection->setParam(DatabaseConnection::Database, database);
    // Lower case on purpose of the comparison: the user was stored as SUPERVISOR, so each
    // connection of the tests already relies on names matching in any case.
    connection->setParam(DatabaseConnection::User_Name, QStringLiteral("supervisor"));
    connection->setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
    // The tests count on company 1 as the starting point; the one that switches company returns to
    // it.
    connection->setParam(DatabaseConnection::DefaultCompany, QStringLiteral("1"));
    connection->open();
}

// Takes things down in the reverse order of the setup: the global pointer first, then the library
// it points to, and the server last, after the library's connection that may be using it.
void tst_R13Sql::cleanupTestCase()
{
    Global_Library = nullptr;
    delete m_library;
    m_server.reset();
}

// Binds a complete set of values to the list or to the legend, which share these parameters. The
// statement's text must already be set; runList and legendRows both do that first. The order
// filter does not travel as a parameter but through rows of the key list.
void tst_R13Sql::setFilter(SqlStatement &statement, const Filter &filter, bool withOrdering)
{
    // The key list is a table and keeps its rows from one run to the next. Without this, a run for
    // order 500 after one for 501 and 502 would let all three through. Key 1 is the one the list's
    // subselect reads.
    DeleteClausulaIn(1);
    for (int order : filter.orders)
        InsertClausulaIn(1, TaggedValue(qint32(order)));
    // Both days go out as midnight. The Oracle text adds 0.99999 of a day to the last one, about
    // 86399 seconds, which ends it at 23:59:59: a slaughter on 30/01 at 14:00 is inside, one on
    // 31/01 at 00:00 is not.
    statement.setParam(QStringLiteral("DATA_ABATE"), TaggedValue(filter.slaughterFrom.startOfDay()));
    statement.setParam(QStringLiteral("DATA_ABATE_FINAL"), TaggedValue(filter.slaughterTo.startOfDay()));
    statement.setParam(QStringLiteral("DATA_INICIAL"), TaggedValue(filter.deboningFrom));
    statement.setParam(QStringLiteral("DATA_FINAL"), TaggedValue(filter.deboningTo));
    // The kinds are deliberate: line, habilitation, sequestration and ordering are sent as
    // floating point, the quarter type and the three switches as integers. SQLite compares 1 and
    // 1.0 alike and would not show a mix-up.
    statement.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), TaggedValue(double(filter.line)));
    statement.setParam(QStringLiteral("REFERENCIA_RASTREABILIDADE"), TaggedValue(qint32(filter.quarterType)));
    statement.setParam(QStringLiteral("ID_DESTINO_ABATE"), TaggedValue(double(filter.habilitation)));
    statement.setParam(QStringLiteral("IMPRIME_CARCACA_SEQUESTRO"), TaggedValue(double(filter.sequestration)));
    // The switch follows from the list itself. With no orders the key list is empty and would
    // match nothing, so 0 tells the statement to leave it aside; {501, 502} gives 1 and lets the
    // key list decide.
    statement.setParam(QStringLiteral("FILTRAROP"), TaggedValue(qint32(filter.orders.isEmpty() ? 0 : 1)));
    statement.setParam(QStringLiteral("FILTRAR_DATA_ABATE"), TaggedValue(qint32(filter.slaughterRange ? 1 : 0)));
    statement.setParam(QStringLiteral("FILTRAR_DATA_DESOSSA"), TaggedValue(qint32(filter.deboningRange ? 1 : 0)));
    // Variant 6 and the legend have no ORDENACAO in their text, so their callers pass false.
    if (withOrdering)
        statement.setParam(QStringLiteral("ORDENACAO"), TaggedValue(double(filter.ordering)));
}

// Runs one list as the report does: text for the connection's dialect, then the values, then the
// rows into the table. The rows outlive the local statement. A refusal by the database leaves as
// an exception, which is what the test with two domestic-market habilitations waits for.
void tst_R13Sql::runList(MemoryTable &table, const Filter &filter, R13Variant variant)
{
    SqlStatement statement(*m_library->DBXConnection);
    statement.setSql(R13Sql::relatorio(m_library->DBXConnection->dialect(), variant));
    setFilter(statement, filter, variant == R13Variant::V7);
    statement.open(table);
}

QStringList tst_R13Sql::listWeights(const Filter &filter, R13Variant variant)
{
    MemoryTable table;
    runList(table, filter, variant);
    QStringList weights;
    for (table.first(); !table.eof(); table.next())
        weights << weightText(table.fieldByName(QStringLiteral("PESO")).asFloat());
    return weights;
}

// Reads the table's current row, so the caller has to place it with first, next or locate
// beforehand.
QString tst_R13Sql::rowText(MemoryTable &table, const QStringList &fields)
{
    QStringList values;
    for (const QString &field : fields) {
        const MemoryField &f = table.fieldByName(field);
        // A null is spelled out so that it cannot pass for an empty text. The rest uses the
        // field's own text, which is why the expected figures read "88" and "200,75" rather than
        // "88.00" and "200.75".
        values << (f.isNull() ? QStringLiteral("null") : f.asString());
    }
    return values.join(QLatin1Char('|'));
}

// Keeps the statement's own row order and does not sort, so the legend's ordering is checked
// together with its figures.
QStringList tst_R13Sql::legendRows(const Filter &filter)
{
    SqlStatement statement(*m_library->DBXConnection);
    statement.setSql(R13Sql::legenda(m_library->DBXConnection->dialect()));
    setFilter(statement, filter, false);
    MemoryTable table;
    statement.open(table);
    QStringList rows;
    for (table.first(); !table.eof(); table.next()) {
        rows << rowText(table,
                        {"DESCRICAO_DESTINO", "QUANTIDADE_CLASSIFICACAO", "PESO_CLASSIFICACAO", "QUANTIDADE_TRASEIRO",
                         "PESO_TRASEIRO", "QUANTIDADE_DIANTEIRO", "PESO_DIANTEIRO", "QUANTIDADE_PA", "PESO_PA"});
    }
    return rows;
}

// Line 1 weighings, by weight: 101.50 and 99.25 both sides of carcass 1 quartered into one lot;
// 88.00 and 10.00 carcass 2, never quartered; 60.00 carcass 3 side A quartered and 61.00 its side B,
// not quartered; 45.00 a lot weighed by piece without slaughter record; 70.00 carcass 4, quartered
// into a lot weighed by piece; 80.00 and 30.00 received products.
void tst_R13Sql::listsEachWeighingOnceInTheReportOrder_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<R13Variant>("variant");
    QTest::addColumn<QStringList>("weights");

    // Received pieces of 29/01 first (by description: "9002-ACEM" before "TRASEIRO"); then 30/01:
    // forequarters, hindquarters (order key 0 of the piece lot first, then slaughter sequence 5 and
    // 11, sides A and B), the family without quarter type last; then the carcass of 31/01.
    // Carcass 2 was slaughtered at 14:00 but its rows stay with the other hindquarters of the day.
    QTest::newRow("no filter, by slaughter sequence")
        << Filter() << R13Variant::V7
        << QStringList{"30.00", "80.00", "60.00", "61.00", "45.00", "88.00", "101.50", "99.25", "10.00", "70.00"};

    // Against the case above, 88.00 (10:00) and 45.00 (12:00) change places: the piece lot loses
    // the lead its order key 0 gave it.
    Filter byTime;
    byTime.ordering = 1;
    // Within the hindquarters of 30/01 the deboning time decides, across the month end:
    // 31/01 10:00, 12:00, 23:50, then 01/02 00:10.
    QTest::newRow("by deboning time across the month end")
        << byTime << R13Variant::V7
        << QStringList{"30.00", "80.00", "60.00", "61.00", "88.00", "45.00", "101.50", "99.25", "10.00", "70.00"};

    // Variant 6 always follows the deboning time, then the slaughter sequence.
    QTest::newRow("variant 6") << Filter() << R13Variant::V6
                               << QStringList{"30.00", "80.00",  "60.00", "61.00", "88.00",
                                              "45.00", "101.50", "99.25", "10.00", "70.00"};

    // 60.00 and 61.00 go. The rows without a chamber, such as 88.00 and 45.00, have to survive,
    // and in SQL a comparison with null is not true, so the filter must let them through
    // explicitly.
    Filter noSequestration;
    noSequestration.sequestration = 0;
    QTest::newRow("without sequestration chambers keeps rows without chamber")
        << noSequestration << R13Variant::V7
        << QStringList{"30.00", "80.00", "45.00", "88.00", "101.50", "99.25", "10.00", "70.00"};

    // The received pieces, 30.00 and 80.00, belong to 29/01 and fall out together with 70.00.
    Filter slaughterDay;
    slaughterDay.slaughterRange = true;
    // 30/01 to 30/01 takes carcass 2 of 14:00 and leaves carcass 4 of 31/01 00:00 out.
    QTest::newRow("slaughter range of one day")
        << slaughterDay << R13Variant::V7
        << QStringList{"60.00", "61.00", "45.00", "88.00", "101.50", "99.25", "10.00"};

    // Two rows leave: 88.00, weighed at 10:00 before the start, and 99.25, weighed at 00:10 on the
    // following day. 101.50 sits exactly on the end and stays.
    Filter deboning;
    deboning.deboningRange = true;
    // From 31/01 11:00:00 to 31/01 23:50:00, both ends included.
    QTest::newRow("deboning range with exact ends")
        << deboning << R13Variant::V7
        << QStringList{"30.00", "80.00", "60.00", "61.00", "45.00", "101.50", "10.00", "70.00"};

    Filter hind;
    hind.quarterType = 1;
    // Received piece type 4 counts as hindquarter, type 9 does not; no family without type.
    QTest::newRow("hindquarters") << hind << R13Variant::V7
                                  << QStringList{"80.00", "45.00", "88.00", "101.50", "99.25", "70.00"};

    // Both sides of carcass 3, one quartered and one not, so the type must come out the same by
    // either route.
    Filter fore;
    fore.quarterType = 3;
    QTest::newRow("forequarters") << fore << R13Variant::V7 << QStringList{"60.00", "61.00"};

    Filter domestic;
    domestic.habilitation = 3;
    // The piece lot takes the domestic-market habilitation; carcass 4 its entry lot's.
    QTest::newRow("habilitation of the lot") << domestic << R13Variant::V7 << QStringList{"45.00", "70.00"};

    Filter chile;
    chile.habilitation = 2;
    QTest::newRow("final habilitation of the carcass") << chile << R13Variant::V7 << QStringList{"88.00", "10.00"};

    // The one list case that goes through the key list: 60.00 and 61.00 come from order 501, 10.00
    // from order 502.
    Filter orders;
    orders.orders = {501, 502};
    QTest::newRow("production orders of the key list")
        << orders << R13Variant::V7 << QStringList{"60.00", "61.00", "10.00"};

    QTest::newRow("another line") << Filter().onLine(2) << R13Variant::V7 << QStringList{"100.00", "98.00"};
    // A line with no rows has to open as an empty table, not as an error.
    QTest::newRow("a line without weighings") << Filter().onLine(99) << R13Variant::V7 << QStringList{};
}

void tst_R13Sql::listsEachWeighingOnceInTheReportOrder()
{
    QFETCH(Filter, filter);
    QFETCH(R13Variant, variant);
    QFETCH(QStringList, weights);
    // Compares order and number of rows as well as the weights.
    QCOMPARE(listWeights(filter, variant), weights);
}

void tst_R13Sql::valueRulesOfTheLine1Rows_data()
{
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("expected");
    // DESCRICAO | OP | BANDA | SEQUENCIA_ABATE | CAMARA | LOTE | NUMERO_DIA | DESTINO | CODIGO_SIF |
    // ID_LOTE_ENTRADA | STATUS | ORDEM | HORARIO_DESOSSA
    QTest::newRow("quartered side A, Chile classification A")
        << "101.50"
        << "TRASEIRO|500|A|11|10|7|105000000000001|UE-CL1|1234|null|UE - UNIAO EUROPEIA|11|23:50:00";
    // The other side of the same carcass as 101.50: sequence and lot agree, but this side has no
    // classification, so the hyphen stays with nothing behind it. It was weighed at 00:10 on the
    // next day, which the clock time alone does not tell.
    QTest::newRow("quartered side B, bare hyphen")
        << "99.25"
        << "TRASEIRO|500|B|11|10|7|105000000000001|UE-|1234|null|UE - UNIAO EUROPEIA|11|00:10:00";
    QTest::newRow("never quartered, ear tag, own final habilitation, no chamber")
        << "88.00"
        << "TRASEIRO|500|A|5|null|7|BR-2|CHI|1234|null|null|5|10:00:00";
    // Side A of this carcass was quartered, and that must not rub off on side B: entry lot and
    // status remain null.
    QTest::newRow("side B without quartering of that side, sequestration chamber")
        << "61.00"
        << "DIANTEIRO|501|B|8|99|7|105000000000002|UE|1234|null|null|8|11:05:00";
    // The slaughter sequence is null while the order key is 0. That 0 puts the row ahead of
    // sequences 5 and 11 when the list follows the slaughter sequence.
    QTest::newRow("piece lot without slaughter record")
        << "45.00"
        << "TRASEIRO|500|A|null|null|null|null|MI|1234|4|MI - MERCADO INTERNO|0|12:00:00";
    // The side is null, yet sequence 77 also serves as the order key. The inspection code 9999 is
    // the row's own and differs from the 1234 of the slaughtered carcasses.
    QTest::newRow("traced received hindquarter") << "80.00"
                                                 << "TRASEIRO|500|null|77|10|12|DIA-RIR-1|UE|9999|6|null|77|13:00:00";
    QTest::newRow("received piece of another type, untraced")
        << "30.00"
        << "9002-ACEM|500|null|null|null|null|null|UE|null|7|null|null|13:30:00";
    // Same carcass as 88.00, hence the same sequence, lot and destination; the null description is
    // what the missing quarter type leaves.
    QTest::newRow("family without quarter type") << "10.00"
                                                 << "null|502|A|5|null|7|BR-2|CHI|1234|null|null|5|14:00:00";
}

void tst_R13Sql::valueRulesOfTheLine1Rows()
{
    QFETCH(QString, weight);
    QFETCH(QString, expected);
    MemoryTable table;
    runList(table, Filter());
    // Both checks that the weighing is there and moves the table to it; all the reads below depend
    // on that position. The weights used are exact in binary (99.25, 101.5), so comparing
    // floating-point values for equality works.
    QVERIFY(table.locate(QStringLiteral("PESO"), weight.toDouble()));
    QCOMPARE(rowText(table, {"DESCRICAO", "OP", "BANDA", "SEQUENCIA_ABATE", "CAMARA", "LOTE", "NUMERO_DIA", "DESTINO",
                             "CODIGO_SIF", "ID_LOTE_ENTRADA", "STATUS", "ORDEM", "HORARIO_DESOSSA"}),
             expected);
    QCOMPARE(table.fieldByName(QStringLiteral("DATA_ENTRADA")).asDateTime(),
             QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
    // The same text is expected for each row, also for 80.00 with its code 9999 and 30.00 with
    // none: it belongs to the line and not to the piece.
    QCOMPARE(table.fieldByName(QStringLiteral("SIF")).asString(),
             QStringLiteral("Serviço de Inspeção Federal - 1234 - BARRETOS-SP"));
    QCOMPARE(table.fieldByName(QStringLiteral("LINHA_PRODUCAO")).asString(), QStringLiteral("(1) DESOSSA UM"));
    // In upper case although the connection logs in as "supervisor".
    QCOMPARE(table.fieldByName(QStringLiteral("USUARIO")).asString(), QStringLiteral("SUPERVISOR"));
}

void tst_R13Sql::perSideStorageHabilitationAndConformity()
{
    MemoryTable table;
    runList(table, Filter().onLine(2));
    const QStringList fields{"BANDA",        "CAMARA", "DESCRICAO_CAMARA", "CLASSIFICACAO_RASTREABILIDADE", "DESTINO",
                             "OP_DESCRICAO", "SIF"};
    // Side A: the carcass's address and final habilitation; side B: the side-B ones and its Chile
    // classification.
    QVERIFY(table.locate(QStringLiteral("PESO"), 100.0));
    QCOMPARE(rowText(table, fields), QStringLiteral("A|20|20 - CAMARA VINTE|UE|UE-|600 OP LINHA DOIS - Abate: "
                                                    "30/01/2025|Serviço de Inspeção Federal - 4321 - UNIDADE NORTE"));
    // The habilitations of side A, cut to 100 characters.
    const QString sideA = QStringLiteral("UE - UNIAO EUROPEIA, CHI - CHILE, EUA - ESTADOS UNIDOS DA AMERICA CARNE IN "
                                         "NATURA, ARS - ARABIA SAUDITA ABATE HALAL");
    QCOMPARE(table.fieldByName(QStringLiteral("STATUS")).asString(), sideA.left(100));
    // The full text has 115 characters and is cut inside the last name, after "ARABIA SAUD".
    // Should someone shorten the text above to under 100, left(100) would return it whole and the
    // cut would go untested; this line catches that.
    QCOMPARE(table.fieldByName(QStringLiteral("STATUS")).asString().size(), 100);

    QVERIFY(table.locate(QStringLiteral("PESO"), 98.0));
    QCOMPARE(rowText(table, fields),
             QStringLiteral("B|21|21 - CAMARA VINTE E UM|CHILE|CHI-CLB|600 OP LINHA DOIS - "
                            "Abate: 30/01/2025|Serviço de Inspeção Federal - 4321 - UNIDADE NORTE"));
    QCOMPARE(table.fieldByName(QStringLiteral("STATUS")).asString(), QStringLiteral("CHI - CHILE"));
}

void tst_R13Sql::inspectionTextAndCompanyWithoutParameters()
{
    MemoryTable table;
    runList(table, Filter().onLine(3));
    // Guards the reads below, which take the first row without looking for a weight.
    QCOMPARE(table.recordCount(), 1);
    table.first();
    // The company's number with the line's own place; no parameter row: both sides ('AB').
    QCOMPARE(table.fieldByName(QStringLiteral("SIF")).asString(),
             QStringLiteral("Serviço de Inspeção Federal - 777 - UNIDADE SUL"));
    QCOMPARE(table.fieldByName(QStringLiteral("STATUS")).asString(), QStringLiteral("UE - UNIAO EUROPEIA"));
    QCOMPARE(table.fieldByName(QStringLiteral("CAMARA")).isNull(), true);
}

void tst_R13Sql::listColumnsOfBothVariants()
{
    const QStringList columns{"DATA_ENTRADA",
                              "DESCRICAO",
                              "OP",
                              "OP_DESCRICAO",
                              "LINHA_PRODUCAO_OP",
                              "SIF",
                              "REFERENCIA_RASTREABILIDADE",
                              "DATA_ABATE",
                              "SEQUENCIA_ABATE",
                              "BANDA",
                              "ID_ENDERECO_ALMOXARIFADO",
                              "CAMARA",
                              "DESCRICAO_CAMARA",
                              "LOTE",
                              "NUMERO_DIA",
                              "PESO",
                              "CLASSIFICACAO_RASTREABILIDADE",
                              "DESTINO",
                              "ID_LINHA_PRODUCAO",
                              "LINHA_PRODUCAO",
                              "USUARIO",
                              "ID_LOTE_ENTRADA",
                              "CODIGO_SIF",
                              "STATUS",
                              "HORARIO_DESOSSA",
                              "DATA_MOVIMENTO",
                              "CLASSIFICACAO_CHILE_A",
                              "CLASSIFICACAO_CHILE_B"};
    MemoryTable v7, v6;
    runList(v7, Filter(), R13Variant::V7);
    runList(v6, Filter(), R13Variant::V6);
    // Names and positions must both match. Variant 7 adds its order key at the very end, so the
    // columns common to both variants keep their places.
    QCOMPARE(v7.fieldNames(), columns + QStringList{"ORDEM"});
    QCOMPARE(v6.fieldNames(), columns);
    // SQLite has no storage type for dates, so the field's type cannot simply be taken from the
    // stored value; this pins that it still arrives as a date-time.
    QCOMPARE(v7.fieldByName(QStringLiteral("DATA_MOVIMENTO")).dataType(), FieldType::DateTime);
    QCOMPARE(v7.fieldByName(QStringLiteral("PESO")).dataType(), FieldType::Float);
}

void tst_R13Sql::legendLevels_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QStringList>("rows");
    // DESCRICAO_DESTINO | pieces and kg of the habilitation | hindquarter | forequarter | ponta de agulha.
    // One row per select that finds the habilitation: 1 quartered carcasses, 2 carcasses without
    // quartering, 3 received pieces. The piece lot (45 kg) and the family without quarter type
    // (10 kg) are not counted; the received piece of type 9 counts only in the habilitation's total.
    QTest::newRow("line 1") << Filter()
                            << QStringList{"CHI - CHILE|1|88|1|88|0|0|0|0", "MI - MERCADO INTERNO|1|70|1|70|0|0|0|0",
                                           "UE - UNIAO EUROPEIA|3|260,75|2|200,75|1|60|0|0",
                                           "UE - UNIAO EUROPEIA|1|61|0|0|1|61|0|0",
                                           "UE - UNIAO EUROPEIA|2|110|1|80|0|0|0|0"};
    // Selects with the same figures keep their rows; pieces without type and of type 1 both count
    // as hindquarters.
    QTest::newRow("identical figures never merge")
        << Filter().onLine(4)
        << QStringList{"UE - UNIAO EUROPEIA|1|40|1|40|0|0|0|0", "UE - UNIAO EUROPEIA|1|40|1|40|0|0|0|0",
                       "UE - UNIAO EUROPEIA|2|100|2|100|0|0|0|0"};
    Filter noSequestration = Filter().onLine(4);
    noSequestration.sequestration = 0;
    QTest::newRow("without sequestration, received pieces without chamber still count")
        << noSequestration
        << QStringList{"UE - UNIAO EUROPEIA|1|40|1|40|0|0|0|0", "UE - UNIAO EUROPEIA|1|40|1|40|0|0|0|0",
                       "UE - UNIAO EUROPEIA|2|100|2|100|0|0|0|0"};
    QTest::newRow("company without plant parameters")
        << Filter().onLine(3) << QStringList{"UE - UNIAO EUROPEIA|1|50|1|50|0|0|0|0"};
}

void tst_R13Sql::legendLevels()
{
    QFETCH(Filter, filter);
    QFETCH(QStringList, rows);
    QCOMPARE(legendRows(filter), rows);
}

void tst_R13Sql::legendHonoursTheListFilters()
{
    Filter filter;
    filter.sequestration = 0; // carcass 3 (sequestration chamber) leaves the legend too
    // Orders 501 and 502 leave with this. UE keeps 101.50 + 99.25 = 200.75 kg of quartered
    // hindquarters, and its row for the unquartered side of 61 kg disappears altogether instead of
    // staying with zeros.
    filter.orders = {500};
    QCOMPARE(legendRows(filter),
             QStringList({"CHI - CHILE|1|88|1|88|0|0|0|0", "MI - MERCADO INTERNO|1|70|1|70|0|0|0|0",
                          "UE - UNIAO EUROPEIA|2|200,75|2|200,75|0|0|0|0", "UE - UNIAO EUROPEIA|2|110|1|80|0|0|0|0"}));
}

void tst_R13Sql::productionLinesOfTheCompanyFirst()
{
    // Changes the company for the whole shared connection. The statement takes no parameter for
    // it; the company comes from the session.
    m_library->SetEmpresa(2);
    SqlStatement statement(*m_library->DBXConnection);
    statement.setSql(R13Sql::linhaProducao(m_library->DBXConnection->dialect()));
    MemoryTable table;
    statement.open(table);
    QStringList lines;
    for (table.first(); !table.eof(); table.next())
        lines << table.fieldByName(QStringLiteral("DESCRICAO")).asString();
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // company 2 to the tests that follow.
    m_library->SetEmpresa(1);
    // Company 2 first; then the others the user may see, by description.
    QCOMPARE(lines, QStringList({"DESOSSA DOIS", "DESOSSA QUATRO", "DESOSSA TRES", "DESOSSA UM"}));
}

void tst_R13Sql::familyAndHabilitationLookups()
{
    const SqlDialect &dialect = m_library->DBXConnection->dialect();
    SqlStatement families(*m_library->DBXConnection);
    families.setSql(R13Sql::familia(dialect));
    MemoryTable table;
    families.open(table);
    // Field names are matched without regard to case, as the lookup dialogs match ATIVO.
    QCOMPARE(table.fieldNames().join(QLatin1Char('|')).toUpper(), QStringLiteral("CÓDIGO|DESCRIÇÃO|ATIVO"));
    QStringList rows;
    for (table.first(); !table.eof(); table.next())
        rows << rowText(table, table.fieldNames());
    // The row for "all" carries code 0, the value the filter uses for no restriction, and has to
    // come first.
    QCOMPARE(rows, QStringList({"0|<Todas>|0", "101|TRASEIRO|1", "102|DIANTEIRO|1", "103|PONTA DE AGULHA|1"}));

    SqlStatement habilitations(*m_library->DBXConnection);
    habilitations.setSql(R13Sql::habilitacao(dialect));
    // Opens into the table already used for the families; the new columns and rows replace the old
    // ones.
    habilitations.open(table);
    QCOMPARE(table.recordCount(), 7);
    // In the order of the union's columns, as the plant's server and the file give them.
    QStringList codes;
    for (table.first(); !table.eof(); table.next())
        codes << table.fieldByName(QStringLiteral("Código")).asString();
    QCOMPARE(codes, QStringList({"0", "1", "2", "3", "4", "5", "6"}));
    QVERIFY(table.locate(QStringLiteral("Código"), 0));
    QCOMPARE(rowText(table, table.fieldNames()), QStringLiteral("0|< Todos >|0"));
    QVERIFY(table.locate(QStringLiteral("Código"), 4));
    QCOMPARE(rowText(table, table.fieldNames()), QStringLiteral("4|CN - CHINA|0"));
}

void tst_R13Sql::productionOrderLookupCoversWholeDays()
{
    const SqlDialect &dialect = m_library->DBXConnection->dialect();
    // The days are written into the statement's text and not bound, so each range needs a
    // statement of its own.
    auto orders = [&](const QDate &from, const QDate &to) {
        SqlStatement statement(*m_library->DBXConnection);
        statement.setSql(R13Sql::ordensProducao(dialect, from, to));
        MemoryTable table;
        statement.open(table);
        QStringList numbers;
        for (table.first(); !table.eof(); table.next())
            numbers << table.fieldByName(QStringLiteral("Ordem Produção")).asString();
        return numbers;
    };
    // 31/01 takes the weighing of 23:50; 01/02 only order 500's weighing of 00:10.
    QCOMPARE(orders(QDate(2025, 1, 31), QDate(2025, 1, 31)), QStringList({"500", "501", "502", "600", "700", "800"}));
    QCOMPARE(orders(QDate(2025, 2, 1), QDate(2025, 2, 1)), QStringList({"500"}));
    // The weighing of 01/02 at 00:10 lies before this range, so nothing is left; an empty result
    // is a valid answer.
    QCOMPARE(orders(QDate(2025, 2, 2), QDate(2025, 3, 1)), QStringList());
}

void tst_R13Sql::emissionDateOfTheCompany()
{
    // Tells apart a company whose value is 0 from one without a row: the first gives "0", the
    // second "none". The single column is read by position, so the test does not depend on its
    // name.
    auto emission = [&](int company) {
        SqlStatement statement(*m_library->DBXConnection);
        statement.setSql(R13Sql::dataEmissao());
        statement.setParam(QStringLiteral("CODIGO_EMPRESA"), TaggedValue(double(company)));
        MemoryTable table;
        statement.open(table);
        return table.isEmpty() ? QStringLiteral("none") : table.field(0).asString();
    };
    QCOMPARE(emission(1), QStringLiteral("1"));
    QCOMPARE(emission(2), QStringLiteral("0"));
    QCOMPARE(emission(3), QStringLiteral("none"));
}

// Needs no Oracle server: the dialect is used here just to build texts, which are searched for the
// parts that the runs on the other databases cannot exercise.
void tst_R13Sql::oracleTextsKeepTheServerFragments()
{
    const OracleDialect oracle;
    const QString list = R13Sql::relatorio(oracle, R13Variant::V7);
    for (const char *fragment :
         {"SUBSTR(NORTA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, ",
          "TO_NUMBER(TO_CHAR(PD.DATA_MOVIMENTO,'YYYYMMDDHH24MISS'))", ":DATA_ABATE_FINAL + 0.99999",
          "TO_CHAR(PD.DATA_MOVIMENTO,'HH24:MI:SS')", "TRIM(USER)",
          "(SELECT NUMERO FROM NORTA.CLAUSULA_IN WHERE CHAVE = 1)",
          "WHERE DS.TIPO_DESTINO = 'P' AND DS.MERCADO_INTERNO = 1",
          "JOIN NORTA_PCP.TABELA_PCP PCP ON +PCP.ID_LINHA_PRODUCAO = LP.ID_LINHA_PRODUCAO",
          "JOIN NORTA_PCP.ORDEM_PRODUCAO OP ON +OP.ID_TABELA_PCP = T.ID_TABELA_PCP",
          " WHERE PD.ROWID IN (SELECT PDX.ROWID FROM NORTA_PEC.PESAGEM_DESOSSA PDX WHERE :FILTRAR_DATA_ABATE = 1",
          "ORDER BY DATA_ENTRADA ASC NULLS LAST, TO_CHAR(DATA_ABATE,'YYYY-MM-DD') ASC NULLS LAST"})
        QVERIFY2(list.contains(QLatin1String(fragment)), fragment);
    // Agrees with runList, which binds ORDENACAO for variant 7 alone.
    QVERIFY(!R13Sql::relatorio(oracle, R13Variant::V6).contains(QLatin1String(":ORDENACAO")));
    QVERIFY(R13Sql::linhaProducao(oracle).contains(
        QLatin1String("decode(l.codigo_empresa, NORTA.PKG_NORTA.GET_EMPRESA, 1, 2)")));
    QVERIFY(R13Sql::linhaProducao(oracle).contains(QLatin1String("NORTA.PERMISSAO_EMPRESA(e.codigo_empresa) = 1")));
    QVERIFY(R13Sql::familia(oracle).contains(QLatin1String("select 0, '<Todas>', 0 from DUAL")));
    // The last day is widened in the text itself, so the order lookup covers whole days by the
    // same rule as the slaughter range.
    QVERIFY(R13Sql::ordensProducao(oracle, QDate(2025, 1, 31), QDate(2025, 2, 1))
                .contains(QLatin1String(
                    "BETWEEN TO_DATE('31/01/2025','DD/MM/YYYY') AND TO_DATE('01/02/2025','DD/MM/YYYY') + 0.99999")));

    // Both dialects take the same parameters.
    SqlStatement sqlite(*m_library->DBXConnection), server(*m_library->DBXConnection);
    sqlite.setSql(R13Sql::legenda(m_library->DBXConnection->dialect()));
    server.setSql(R13Sql::legenda(oracle));
    // Compares names and their order, taken from the texts without running either. setFilter binds
    // by these names, so one set of values serves both dialects.
    QCOMPARE(server.paramNames(), sqlite.paramNames());
}

// Pieces weighed without slaughter record take the one domestic-market habilitation; a plant with
// two of them gets the database's refusal, not rows under an arbitrary one.
void tst_R13Sql::twoDomesticMarketHabilitationsRefuseTheList()
{
    const QString original = m_dir.filePath(QStringLiteral("r13.db"));
    const QString copy = m_dir.filePath(QStringLiteral("two-domestic.db"));
    // The extra habilitation goes into a copy, since the other tests need the original with its
    // single domestic-market one.
    QVERIFY(QFile::copy(original, copy));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QSqlQuery insert(db);
        // A second destination of type 'P' marked as domestic market, which are the two conditions
        // of the list's subselect. That subselect may give one value, so two matches must make the
        // database refuse.
        QVERIFY(insert.exec(
            QStringLiteral("INSERT INTO DESTINO_ABATE VALUES (9, 'MI2', 'MERCADO INTERNO DOIS', 1, 'MI', 'P', 1)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));

    connectTo(copy);
    MemoryTable table;
    QString message;
    // If the list runs after all, the message stays empty and the check below fails. Other kinds
    // of exception are not caught here.
    try {
        runList(table, Filter());
    } catch (const DatabaseError &error) {
        message = error.message();
    }
    // Back to the original plant before any check, since a failed check leaves the function and
    // the tests that follow use this connection.
    connectTo(original);
    QVERIFY2(message.contains(QStringLiteral("mais de uma linha")), qPrintable(message));
    // The refused statement must not leave the table open with part of a result.
    QVERIFY(!table.isActive());
}

// A QCoreApplication is enough, so the tests run without a display. The functions defined below it
// still belong to the class declared above.
QTEST_GUILESS_MAIN(tst_R13Sql)
// The login's user name is matched whatever its case, on the file as on the server; a wrong password
// or an unknown user is still refused.
void tst_R13Sql::userNamesInAnyCase_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal"); // empty: the connection opens

    // One text for both kinds of refusal, so the answer does not tell whether the name or the
    // password was wrong.
    const QString refusal = QStringLiteral("Usuário ou senha inválidos.");
    QTest::newRow("lower case") << "supervisor"
                                << "segredo" << QString();
    QTest::newRow("upper case") << "SUPERVISOR"
                                << "segredo" << QString();
    QTest::newRow("mixed case") << "SuperVisor"
                                << "segredo" << QString();
    // Differs from the right password in one capital letter: ignoring case applies to the name and
    // not to the password.
    QTest::newRow("wrong password") << "SUPERVISOR"
                                    << "Segredo" << refusal;
    // The known name with one letter added, so a comparison by prefix would show up.
    QTest::newRow("unknown user") << "SUPERVISORA"
                                  << "segredo" << refusal;
}

void tst_R13Sql::userNamesInAnyCase()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, refusal);

    // A separate connection under its own name, so that a refused login does not disturb the one
    // the other tests share.
    DatabaseConnection connection(QStringLiteral("login"));
    // Taken from the main connection, which makes the test follow it to the file or to the server.
    connection.setParam(DatabaseConnection::Database, m_library->DBXConnection->param(DatabaseConnection::Database));
    connection.setParam(DatabaseConnection::User_Name, user);
    connection.setParam(DatabaseConnection::Password, password);
    try {
        connection.open();
    } catch (const R13Error &error) {
        // Also covers the rows that should open: their refusal is empty, so an error there fails
        // the comparison and shows its message.
        QCOMPARE(error.message(), refusal);
        QVERIFY(!connection.isOpen());
        return;
    }
    // Reached only when the login succeeded, so a row that expects a refusal fails here.
    QVERIFY2(refusal.isEmpty(), "the connection opened");
    QSqlQuery query(connection.sqlDatabase());
    QVERIFY2(query.exec("SELECT " + connection.dialect().databaseUser() + " FROM " + connection.dialect().dual()),
             qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    // The session reports the name in upper case however it was typed; the list's USUARIO column
    // is checked for the same form.
    QCOMPARE(query.value(0).toString(), QStringLiteral("SUPERVISOR"));
    connection.close();
}

#include "tst_r13sql.moc"
