// The kinds of the values the statements of a report R13 run are bound with. The embedded database
// compares 1 and 1.0 alike; a server does not, so each parameter keeps the kind its statement
// declares: switches and codes as integers or floating point as declared, dates as date-times.
//
// The run is watched where the values reach the database: SQLite's expanded text of each statement
// shows every parameter as a literal of its type (1 an integer, 1.0 a real number, dates as text in
// the dialect's date-time form). The same tagged values bind on the Oracle server as qlonglong,
// double and QDateTime (the dialects share that mapping; only dates differ).

#include "compat/QtCompat.h"
#include "data/DatabaseConnection.h"
#include "data/SqlStatement.h"
#include "reports/R13FilterData.h"
#include "reports/R13Report.h"
#include "reports/R13Sql.h"
#include "tests/fixtures/PlantFixture.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QTest>

#include <sqlite3.h>

namespace {

// One statement the database ran: its text with the parameters' names put back, and the kind of
// each parameter's value by upper-cased name.
struct Run
{
    QString text;
    QMap<QString, QString> kinds;
};

// Reads the literal at `at` of SQLite's expanded text; returns its kind and moves past it.
QString literalKind(const QString &expanded, qsizetype &at)
{
    if (expanded.at(at) == QLatin1Char('\'')) {
        const qsizetype start = at;
        do { // to past the closing quote, over doubled quotes inside the text
            at = expanded.indexOf(QLatin1Char('\''), at + 1) + 1;
        } while (at > 0 && at < expanded.size() && expanded.at(at) == QLatin1Char('\''));
        static const QRegularExpression dateTime(QStringLiteral("^'\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}'$"));
        return dateTime.match(expanded.mid(start, at - start)).hasMatch() ? QStringLiteral("date-time")
                                                                          : QStringLiteral("text");
    }
    if (expanded.mid(at, 4) == QLatin1String("NULL")) {
        at += 4;
        return QStringLiteral("null");
    }
    static const QRegularExpression number(QStringLiteral("[-+]?[0-9.]+(e[-+]?[0-9]+)?"));
    const QRegularExpressionMatch match =
        number.match(expanded, at, QRegularExpression::NormalMatch, QtCompat::AnchorAtOffset);
    at += match.capturedLength();
    return match.captured().contains(QRegularExpression(QStringLiteral("[.e]"))) ? QStringLiteral("floating point")
                                                                                 : QStringLiteral("integer");
}

// Every statement the main connection runs while it lives, with the kinds of its values.
class BoundValues
{
public:
    explicit BoundValues(const DatabaseConnection &connection)
    {
        const QVariant handle = connection.sqlDatabase().driver()->handle();
        m_db = *static_cast<sqlite3 *const *>(handle.constData());
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &BoundValues::trace, this);
    }
    ~BoundValues() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    BoundValues(const BoundValues &) = delete;
    BoundValues &operator=(const BoundValues &) = delete;

    // The program's statement runs by their names for the placeholders :p0, :p1, ... (the names of
    // the parameters in the order of their first occurrence): the text and the values of each.
    QVector<Run> runsOf(DatabaseConnection &connection, const QString &text) const
    {
        SqlStatement statement(connection);
        statement.setSql(text);
        const QStringList names = statement.paramNames();
        QVector<Run> found;
        for (const auto &[sql, expanded] : m_runs) {
            Run run = restore(sql, expanded, names);
            if (run.text.simplified().compare(text.simplified(), Qt::CaseInsensitive) == 0)
                found << run;
        }
        return found;
    }

private:
    static int trace(unsigned, void *context, void *statement, void *)
    {
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        char *expanded = sqlite3_expanded_sql(stmt);
        static_cast<BoundValues *>(context)->m_runs.append(
            {QString::fromUtf8(sqlite3_sql(stmt)), QString::fromUtf8(expanded)});
        sqlite3_free(expanded);
        return 0;
    }

    // Walks the prepared text and its expanded twin together: they differ only where a placeholder
    // stands in the first and its value in the second.
    static Run restore(const QString &sql, const QString &expanded, const QStringList &names)
    {
        static const QRegularExpression placeholder(QStringLiteral(":p(\\d+)"));
        Run run;
        qsizetype at = 0;
        for (qsizetype i = 0; i < sql.size(); ++i) {
            if (sql.at(i) == QLatin1Char('\'')) { // a literal of the text: the same in both
                const qsizetype end = sql.indexOf(QLatin1Char('\''), i + 1);
                run.text += sql.mid(i, end - i + 1);
                at += end - i + 1;
                i = end;
                continue;
            }
            const QRegularExpressionMatch match =
                placeholder.match(sql, i, QRegularExpression::NormalMatch, QtCompat::AnchorAtOffset);
            const qsizetype index = match.hasMatch() ? match.captured(1).toInt() : -1;
            if (index < 0 || index >= names.size()) {
                run.text += sql.at(i);
                ++at;
                continue;
            }
            run.text += QLatin1Char(':') + names.at(index);
            run.kinds.insert(names.at(index).toUpper(), literalKind(expanded, at));
            i += match.capturedLength() - 1;
        }
        return run;
    }

    sqlite3 *m_db = nullptr;
    QVector<std::pair<QString, QString>> m_runs; // prepared text, expanded text
};

} // namespace

class tst_R13ParamKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void kindsOfTheBoundValues_data();
    void kindsOfTheBoundValues();

private:
    std::unique_ptr<PlantFixture::Plant> m_plant;
    std::unique_ptr<BoundValues> m_bound;
};

// One run of each variant as the filter window makes it, with every filter on: a family, a
// habilitation, an order, both date ranges; the legend; the family and habilitation exit checks.
void tst_R13ParamKinds::initTestCase()
{
    m_plant = PlantFixture::Plant::demo(1, 2);
    DatabaseConnection &connection = m_plant->connection();
    m_bound = std::make_unique<BoundValues>(connection);

    R13FilterData data;
    for (const R13Variant variant : {R13Variant::V7, R13Variant::V6}) {
        R13Filter filter = data.defaults(variant);
        QVERIFY(data.cdsFamilia().recordCount() > 1);
        filter.familia = qint32(data.cdsFamilia().value(1, 0).toLongLong()); // the row after "<Todas>"
        filter.habilitacao = 1;
        filter.ordensProducao = QStringList{QStringLiteral("1")};
        filter.filtrarDataDesossa = true;
        filter.dataDesossaInicial = QDateTime(QDate(2026, 3, 10), QTime(6, 0));
        filter.dataDesossaFinal = QDateTime(QDate(2026, 3, 11), QTime(18, 30));
        QVERIFY(R13FilterData::legendaFamilia(filter.familia));
        R13FilterData::legendaHabilitacao(filter.habilitacao);
        R13Report report(variant, [filter] { return filter; });
        report.prepare(filter, 1);
        report.openLegenda(filter);
    }
}

void tst_R13ParamKinds::cleanupTestCase()
{
    m_bound.reset();
    m_plant.reset();
}

void tst_R13ParamKinds::kindsOfTheBoundValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("kinds"); // "NAME kind"

    const SqlDialect &dialect = m_plant->connection().dialect();
    const QStringList dates{"DATA_ABATE date-time", "DATA_ABATE_FINAL date-time", "DATA_FINAL date-time",
                            "DATA_INICIAL date-time"};
    const QStringList list = dates + QStringList{"FILTRAROP integer",
                                                 "FILTRAR_DATA_ABATE integer",
                                                 "FILTRAR_DATA_DESOSSA integer",
                                                 "ID_DESTINO_ABATE floating point",
                                                 "ID_LINHA_PRODUCAO floating point",
                                                 "IMPRIME_CARCACA_SEQUESTRO floating point",
                                                 "REFERENCIA_RASTREABILIDADE integer"};
    QTest::newRow("list, variant 7") << R13Sql::relatorio(dialect, R13Variant::V7)
                                     << list + QStringList{"ORDENACAO floating point"};
    QTest::newRow("list, variant 6") << R13Sql::relatorio(dialect, R13Variant::V6) << list;
    // Every number of the legend is floating point.
    QTest::newRow("legend") << R13Sql::legenda(dialect)
                            << dates + QStringList{"FILTRAROP floating point",
                                                   "FILTRAR_DATA_ABATE floating point",
                                                   "FILTRAR_DATA_DESOSSA floating point",
                                                   "ID_DESTINO_ABATE floating point",
                                                   "ID_LINHA_PRODUCAO floating point",
                                                   "IMPRIME_CARCACA_SEQUESTRO floating point",
                                                   "REFERENCIA_RASTREABILIDADE floating point"};
    QTest::newRow("emission date of the line's company")
        << R13Sql::dataEmissao() << QStringList{"CODIGO_EMPRESA floating point"};
    QTest::newRow("orders out of the key list")
        << "DELETE FROM NORTA.CLAUSULA_IN WHERE CHAVE = :Chave" << QStringList{"CHAVE integer"};
    QTest::newRow("an order into the key list")
        << "INSERT INTO NORTA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )"
        << QStringList{"CHAVE integer", "DADOS integer"};
    QTest::newRow("quarter type of the family")
        << "SELECT referencia_rastreabilidade FROM norta_pcp.familia WHERE codigo_familia = :1"
        << QStringList{"1 integer"};
    QTest::newRow("family exit check") << "SELECT DESCRICAO FROM NORTA_PCP.FAMILIA WHERE CODIGO_FAMILIA = :1"
                                       << QStringList{"1 integer"};
    QTest::newRow("habilitation exit check")
        << "SELECT DESCRICAO FROM NORTA_PEC.DESTINO_ABATE WHERE ID_DESTINO_ABATE = :1" << QStringList{"1 integer"};
}

void tst_R13ParamKinds::kindsOfTheBoundValues()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, kinds);
    kinds.sort();
    const QVector<Run> runs = m_bound->runsOf(m_plant->connection(), statement);
    QVERIFY2(!runs.isEmpty(), "the run did not run the statement");
    for (const Run &run : runs) {
        QStringList bound;
        for (auto it = run.kinds.cbegin(); it != run.kinds.cend(); ++it)
            bound << it.key() + QLatin1Char(' ') + it.value();
        bound.sort();
        QCOMPARE(bound, kinds);
    }
}

QTEST_MAIN(tst_R13ParamKinds)
#include "tst_r13paramkinds.moc"
