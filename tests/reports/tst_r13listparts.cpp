// The list read in parts of the production orders' dates, as the preview reads it: the plan of the
// parts takes every date once, in order, and the parts read one after the other give the rows of the
// whole list (as printing reads it) in the same order, value for value, for each variant, ordering and
// date filter, on a plant of several days. With R13_TEST_DATABASE=server the runs read a throwaway
// PostgreSQL server holding the same plant.

#include "CaseRows.h"
#include "R13TestSupport.h"

#include "reports/R13ListParts.h"
#include "reports/R13Report.h"
#include "tests/fixtures/ThrowawayServer.h"

#include <QHash>
#include <algorithm>
#include <QtTest>

using namespace R13TestSupport;

namespace {

// A part as "start..end" with "*" for an open end.
QString partText(const StatementPart &part)
{
    QHash<QString, TaggedValue> values;
    for (const auto &value : part)
        values.insert(value.first, value.second);
    const auto end = [&](const char *flag, const char *date) {
        return values.value(QLatin1String(flag)).toVariant().toInt() == 1
                   ? QStringLiteral("*")
                   : values.value(QLatin1String(date)).toDateTime().toString(QStringLiteral("dd/MM"));
    };
    return end("PARTE_PRIMEIRA", "PARTE_INICIO") + QStringLiteral("..") + end("PARTE_ULTIMA", "PARTE_FIM");
}

// Every value of every row, a line per row, in the table's order; rows that the list's order does
// not tell apart (equal in every sort key, as pieces weighed without slaughter record in variant 7)
// in the order of their texts, since a database may return them in any order.
QStringList rowsOf(MemoryTable &table, R13Variant variant)
{
    QStringList keys{"DATA_ENTRADA", "DATA_ABATE", "DESCRICAO", "OP", "CODIGO_SIF"};
    keys << (variant == R13Variant::V7 ? QStringList{"ORDEM", "BANDA"}
                                       : QStringList{"DATA_MOVIMENTO", "SEQUENCIA_ABATE", "BANDA"});
    QStringList rows;
    QString lastKey;
    qsizetype tiesFrom = 0;
    for (table.first(); !table.eof(); table.next()) {
        QStringList key;
        for (const QString &name : keys) {
            const MemoryField &field = table.fieldByName(name);
            key << (name == QLatin1String("DATA_ABATE") ? field.asDateTime().date().toString(Qt::ISODate)
                                                        : field.asString());
        }
        const QString keyText = key.join(QLatin1Char('|'));
        if (keyText != lastKey) {
            std::sort(rows.begin() + tiesFrom, rows.end());
            tiesFrom = rows.size();
            lastKey = keyText;
        }
        QStringList values;
        for (int field = 0; field < table.fieldCount(); ++field)
            values << table.field(field).fieldName() + QLatin1Char('=') + table.field(field).asString();
        rows << values.join(QLatin1Char('|'));
    }
    std::sort(rows.begin() + tiesFrom, rows.end());
    return rows;
}

const QDate Start(2026, 3, 10); // the demo plant's first day

} // namespace

Q_DECLARE_METATYPE(R13Filter)

class tst_R13ListParts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void planTakesEveryDateOnce_data();
    void planTakesEveryDateOnce();
    void partsGiveTheWholeList_data();
    void partsGiveTheWholeList();
    void cleanupTestCase();

private:
    std::unique_ptr<PlantFixture::Plant> m_plant;
    std::unique_ptr<ThrowawayServer> m_server;
};

void tst_R13ListParts::initTestCase()
{
    m_plant = PlantFixture::Plant::demo(6, 150); // orders dated on each of the six days
    if (qEnvironmentVariable("R13_TEST_DATABASE") != QLatin1String("server"))
        return;
    m_server = std::make_unique<ThrowawayServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    const QString user = QStringLiteral("supervisor");
    const QString password = QStringLiteral("s3gr3do"); // the demo plant's
    try {
        m_server->loadPlant(m_plant->path, QStringLiteral("partes"), user, password);
    } catch (const R13Error &error) {
        QFAIL(qPrintable(error.message()));
    }
    DatabaseConnection &connection = m_plant->connection();
    connection.setParam(DatabaseConnection::Database, m_server->url(QStringLiteral("partes")));
    connection.setParam(DatabaseConnection::User_Name, user);
    connection.setParam(DatabaseConnection::Password, password);
    connection.setParam(DatabaseConnection::DefaultCompany, QStringLiteral("1"));
    connection.open();
    QCOMPARE(connection.dialect().name(), QStringLiteral("PostgreSQL"));
}

void tst_R13ListParts::planTakesEveryDateOnce_data()
{
    QTest::addColumn<R13Filter>("filter");
    QTest::addColumn<QDate>("firstOrder");
    QTest::addColumn<QDate>("lastOrder");
    QTest::addColumn<QStringList>("parts");

    R13Filter everyDate;
    everyDate.filtrarDataAbate = false;
    const QDate june(2025, 6, 1);
    QTest::newRow("a month of orders: 1, 2, 4, 8 days, the rest, after the last")
        << everyDate << june << QDate(2025, 6, 30)
        << QStringList{"*..02/06", "02/06..04/06", "04/06..08/06", "08/06..16/06", "16/06..01/07", "01/07..*"};
    QTest::newRow("orders of one day") << everyDate << june << june << QStringList{"*..*"};
    QTest::newRow("orders of two days") << everyDate << june << june.addDays(1)
                                        << QStringList{"*..02/06", "02/06..03/06", "03/06..*"};
    QTest::newRow("a line without orders") << everyDate << QDate() << QDate() << QStringList{"*..*"};

    R13Filter slaughter;
    slaughter.dataAbate = QDate(2025, 6, 10);
    slaughter.dataAbateFinal = QDate(2025, 6, 13);
    QTest::newRow("the slaughter range narrows a year of orders")
        << slaughter << QDate(2025, 1, 1) << QDate(2025, 12, 31)
        << QStringList{"*..11/06", "11/06..13/06", "13/06..14/06", "14/06..*"};
    QTest::newRow("a slaughter day") << R13Filter(fixtureFilter()) << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                     << QStringList{"*..*"};

    R13Filter deboning = everyDate;
    deboning.filtrarDataDesossa = true;
    deboning.dataDesossaInicial = QDateTime(QDate(2025, 6, 10), QTime(8, 0));
    deboning.dataDesossaFinal = QDateTime(QDate(2025, 6, 12), QTime(18, 0));
    QTest::newRow("the deboning range narrows them")
        << deboning << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QStringList{"*..11/06", "11/06..13/06", "13/06..*"};
    R13Filter both = deboning;
    both.filtrarDataAbate = true;
    both.dataAbate = QDate(2025, 6, 11);
    both.dataAbateFinal = QDate(2025, 6, 30);
    QTest::newRow("both ranges: where they meet")
        << both << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QStringList{"*..12/06", "12/06..13/06", "13/06..*"};

    R13Filter outside = slaughter;
    outside.dataAbate = QDate(2024, 3, 1);
    outside.dataAbateFinal = QDate(2024, 3, 31);
    QTest::newRow("a range before the line's orders")
        << outside << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QStringList{"*..*"};
}

void tst_R13ListParts::planTakesEveryDateOnce()
{
    QFETCH(R13Filter, filter);
    QFETCH(QDate, firstOrder);
    QFETCH(QDate, lastOrder);
    QFETCH(QStringList, parts);
    QStringList planned;
    for (const StatementPart &part : R13ListParts::plan(filter, firstOrder, lastOrder))
        planned << partText(part);
    QCOMPARE(planned, parts);
}

void tst_R13ListParts::partsGiveTheWholeList_data()
{
    QTest::addColumn<R13Filter>("filter");
    QTest::addColumn<int>("expectedParts");

    R13Filter everyDate;
    everyDate.idLinhaProducao = 1;
    everyDate.filtrarDataAbate = false;
    QTest::newRow("variant 7, every date") << everyDate << 4;
    R13Filter byTime = everyDate;
    byTime.ordenacao = 1;
    QTest::newRow("variant 7 by deboning time") << byTime << 4;
    R13Filter v6 = everyDate;
    v6.variant = R13Variant::V6;
    QTest::newRow("variant 6, every date") << v6 << 4;

    R13Filter slaughter = everyDate;
    slaughter.filtrarDataAbate = true;
    slaughter.dataAbate = Start.addDays(1);
    slaughter.dataAbateFinal = Start.addDays(4);
    QTest::newRow("variant 7, slaughter range") << slaughter << 4;
    R13Filter deboning = v6;
    deboning.filtrarDataDesossa = true;
    deboning.dataDesossaInicial = QDateTime(Start.addDays(2), QTime(12, 0));
    deboning.dataDesossaFinal = QDateTime(Start.addDays(5), QTime(23, 59, 59));
    QTest::newRow("variant 6, deboning range") << deboning << 4;
    R13Filter orders = everyDate;
    orders.ordensProducao = QStringList{"2", "5"}; // tables with an order on each day
    QTest::newRow("variant 7, chosen orders") << orders << 4;
    R13Filter ordersAndDays = slaughter;
    ordersAndDays.ordensProducao = orders.ordensProducao;
    QTest::newRow("variant 7, chosen orders in a slaughter range") << ordersAndDays << 4;
}

void tst_R13ListParts::partsGiveTheWholeList()
{
    QFETCH(R13Filter, filter);
    QFETCH(int, expectedParts);
    QCOMPARE(R13ListParts::plan(filter, Start, Start.addDays(5)).size(), expectedParts);

    R13Report run(filter.variant, [&filter] { return filter; });
    run.prepare(filter, 1);
    const QStringList whole = rowsOf(run.cds_Relatorio(), filter.variant);
    QVERIFY2(whole.size() > 200,
             caseAndRows(QStringLiteral("the fixture gives this filter more than 200 rows"), whole).constData());
    const int wholePages = run.ppRelatorio().produce()->pageCount();

    // The preview's read: the rows come as the pages ask for them, here every page.
    run.prepare(filter, 1, R13Report::Rows::AsPagesNeedThem);
    QCOMPARE(run.ppRelatorio().produce()->pageCount(), wholePages);
    run.finishRun();
    QCOMPARE(rowsOf(run.cds_Relatorio(), filter.variant), whole);
}

void tst_R13ListParts::cleanupTestCase()
{
    m_plant.reset();
    m_server.reset();
}

QTEST_MAIN(tst_R13ListParts)
#include "tst_r13listparts.moc"
