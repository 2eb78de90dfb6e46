// The filter's mapping to the parameters of the list and the legend, through the code the window
// and the tool bind them with (R13FilterParams): for each field of the filter, which parameters of
// each statement change and to what; and that every parameter each statement declares is bound.
// The statements are the report's own texts on every dialect; nothing runs on a database.

#include "data/DatabaseConnection.h"
#include "data/SqlDialect.h"
#include "data/SqlStatement.h"
#include "data/oracle/OracleDialect.h"
#include "data/postgres/PostgresDialect.h"
#include "data/sqlite/SqliteDialect.h"
#include "plantdb/EmbeddedPlant.h"
#include "reports/R13Filter.h"
#include "reports/R13Sql.h"

#include <QTest>

#include <functional>

namespace {

// The statements a run binds: the list of each variant and the legend.
enum class Statement { List7, List6, Legend };
const Statement statements[] = {Statement::List7, Statement::List6, Statement::Legend};

QString nameOf(Statement statement)
{
    switch (statement) {
    case Statement::List7:
        return QStringLiteral("list (variant 7)");
    case Statement::List6:
        return QStringLiteral("list (variant 6)");
    case Statement::Legend:
        break;
    }
    return QStringLiteral("legend");
}

QString textOf(Statement statement, const SqlDialect &dialect)
{
    switch (statement) {
    case Statement::List7:
        return R13Sql::relatorio(dialect, R13Variant::V7);
    case Statement::List6:
        return R13Sql::relatorio(dialect, R13Variant::V6);
    case Statement::Legend:
        break;
    }
    return R13Sql::legenda(dialect);
}

// What a run binds from: the filter as the window holds it, and the values derived from it.
struct Run
{
    R13Filter filter;
    R13RunValues values;
};

// The window's start on a plant's day: slaughter range on, deboning range off, every family,
// habilitation and order, every print option on, ordered by slaughter sequence.
Run defaultRun()
{
    Run run;
    run.filter.idLinhaProducao = 1;
    run.filter.dataAbate = QDate(2026, 11, 2);
    run.filter.dataAbateFinal = QDate(2026, 11, 2);
    run.filter.dataDesossaInicial = QDateTime(QDate(2026, 11, 2), QTime(9, 15, 30));
    run.filter.dataDesossaFinal = QDateTime(QDate(2026, 11, 2), QTime(9, 15, 31));
    R13FilterParams::parseOrders(run.filter.ordensProducao, run.values);
    return run;
}

// The parameters a statement has once the run's filter is bound, by name.
using Bound = QMap<QString, TaggedValue>;

Bound bind(Statement statement, const SqlDialect &dialect, Run run)
{
    DatabaseConnection connection(QStringLiteral("unopened"));
    SqlStatement sql(connection);
    sql.setSql(textOf(statement, dialect));
    if (statement == Statement::Legend) {
        R13FilterParams::setLegenda(sql, run.filter, run.values);
    } else {
        run.filter.variant = statement == Statement::List7 ? R13Variant::V7 : R13Variant::V6;
        R13FilterParams::setRelatorio(sql, run.filter, run.values);
    }
    Bound bound;
    for (const QString &name : sql.paramNames()) {
        if (sql.isBound(name))
            bound.insert(name.toUpper(), sql.param(name));
    }
    return bound;
}

QString describe(const TaggedValue &value)
{
    const QVariant variant = value.toVariant();
    const QString text = variant.userType() == QMetaType::QDateTime
                             ? variant.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                             : variant.toString();
    return QStringLiteral("%1 (%2)").arg(text, TaggedValue::kindName(value.kind()));
}

// The parameters of each statement that a change of the filter changes, with their new values.
using Changes = QMap<Statement, Bound>;

// A change for the list of both variants and for the legend.
Changes everywhere(const QString &name, const TaggedValue &list, const TaggedValue &legend)
{
    return {
        {Statement::List7, {{name, list}}}, {Statement::List6, {{name, list}}}, {Statement::Legend, {{name, legend}}}};
}

Changes merged(Changes a, const Changes &b)
{
    for (auto statement = b.cbegin(); statement != b.cend(); ++statement) {
        for (auto change = statement->cbegin(); change != statement->cend(); ++change)
            a[statement.key()].insert(change.key(), change.value());
    }
    return a;
}

TaggedValue dayStart(int year, int month, int day)
{
    return TaggedValue(QDate(year, month, day).startOfDay());
}

} // namespace

Q_DECLARE_METATYPE(const SqlDialect *)
Q_DECLARE_METATYPE(std::function<void(Run &)>)
Q_DECLARE_METATYPE(Changes)

class tst_R13FilterParams : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyDeclaredParameterIsBound_data();
    void everyDeclaredParameterIsBound();
    void eachFieldChangesItsParameters_data();
    void eachFieldChangesItsParameters();
};

void tst_R13FilterParams::initTestCase()
{
    EmbeddedPlant::registerObjects(); // the embedded texts call the plant's objects
}

void tst_R13FilterParams::everyDeclaredParameterIsBound_data()
{
    QTest::addColumn<const SqlDialect *>("dialect");
    QTest::newRow("Oracle") << static_cast<const SqlDialect *>(&OracleDialect::instance());
    QTest::newRow("embedded") << static_cast<const SqlDialect *>(&SqliteDialect::instance());
    QTest::newRow("PostgreSQL") << static_cast<const SqlDialect *>(&PostgresDialect::instance());
}

// What the default filter binds, parameter by parameter; a parameter a statement declares and the
// run leaves without value would fail the run ("sem valor"), one the run binds but the statement
// lacks would fail it too ("não encontrado").
void tst_R13FilterParams::everyDeclaredParameterIsBound()
{
    QFETCH(const SqlDialect *, dialect);
    const Bound list{
        {"DATA_ABATE", dayStart(2026, 11, 2)},
        {"DATA_ABATE_FINAL", dayStart(2026, 11, 2)},
        {"DATA_INICIAL", QDateTime(QDate(2026, 11, 2), QTime(9, 15, 30))},
        {"DATA_FINAL", QDateTime(QDate(2026, 11, 2), QTime(9, 15, 31))},
        {"ID_LINHA_PRODUCAO", 1.0},
        {"REFERENCIA_RASTREABILIDADE", qint32(0)},
        {"ID_DESTINO_ABATE", 0.0},
        {"IMPRIME_CARCACA_SEQUESTRO", 1.0},
        {"FILTRAROP", qint32(0)},
        {"FILTRAR_DATA_ABATE", qint32(1)},
        {"FILTRAR_DATA_DESOSSA", qint32(0)},
    };
    Bound list7 = list;
    list7.insert(QStringLiteral("ORDENACAO"), 0.0);
    const Bound legend{
        {"DATA_ABATE", dayStart(2026, 11, 2)},
        {"DATA_ABATE_FINAL", dayStart(2026, 11, 2)},
        {"DATA_INICIAL", QDateTime(QDate(2026, 11, 2), QTime(9, 15, 30))},
        {"DATA_FINAL", QDateTime(QDate(2026, 11, 2), QTime(9, 15, 31))},
        {"ID_LINHA_PRODUCAO", 1.0},
        {"REFERENCIA_RASTREABILIDADE", 0.0},
        {"ID_DESTINO_ABATE", 0.0},
        {"IMPRIME_CARCACA_SEQUESTRO", 1.0},
        {"FILTRAROP", 0.0},
        {"FILTRAR_DATA_ABATE", 1.0},
        {"FILTRAR_DATA_DESOSSA", 0.0},
    };
    const QMap<Statement, Bound> expected{
        {Statement::List7, list7}, {Statement::List6, list}, {Statement::Legend, legend}};
    for (const Statement statement : statements) {
        DatabaseConnection connection(QStringLiteral("unopened"));
        SqlStatement sql(connection);
        sql.setSql(textOf(statement, *dialect));
        QStringList declared;
        for (const QString &name : sql.paramNames())
            declared << name.toUpper();
        declared.sort();
        QCOMPARE(declared, QStringList(expected.value(statement).keys()));

        const Bound bound = bind(statement, *dialect, defaultRun());
        for (auto want = expected.value(statement).cbegin(); want != expected.value(statement).cend(); ++want) {
            const QString where = nameOf(statement) + QStringLiteral(": ") + want.key();
            QVERIFY2(bound.contains(want.key()), qPrintable(where + QStringLiteral(" is not bound")));
            QVERIFY2(bound.value(want.key()) == want.value(),
                     qPrintable(where + QStringLiteral(" is bound to %1, not %2")
                                            .arg(describe(bound.value(want.key())), describe(want.value()))));
        }
    }
}

void tst_R13FilterParams::eachFieldChangesItsParameters_data()
{
    QTest::addColumn<std::function<void(Run &)>>("change");
    QTest::addColumn<Changes>("changes");

    // The switches and codes keep the kinds the plant's statements declare: the list's switches are
    // whole numbers and its codes floating point; the legend takes every number as floating point.
    QTest::newRow("production line") << std::function<void(Run &)>([](Run &r) { r.filter.idLinhaProducao = 7; })
                                     << everywhere("ID_LINHA_PRODUCAO", 7.0, 7.0);
    // The family reaches the statements as its quarter type, which the run reads from the plant.
    QTest::newRow("family's quarter type")
        << std::function<void(Run &)>([](Run &r) { r.values.referencia_rastreabilidade = 2; })
        << everywhere("REFERENCIA_RASTREABILIDADE", qint32(2), 2.0);
    QTest::newRow("habilitation") << std::function<void(Run &)>([](Run &r) { r.filter.habilitacao = 12; })
                                  << everywhere("ID_DESTINO_ABATE", 12.0, 12.0);
    // The slaughter days are whole days: the time of day never reaches the statements.
    QTest::newRow("first slaughter day") << std::function<void(Run &)>([](Run &r) {
        r.filter.dataAbate = QDate(2026, 10, 28);
    }) << everywhere("DATA_ABATE", dayStart(2026, 10, 28), dayStart(2026, 10, 28));
    QTest::newRow("last slaughter day") << std::function<void(Run &)>([](Run &r) {
        r.filter.dataAbateFinal = QDate(2026, 11, 5);
    }) << everywhere("DATA_ABATE_FINAL", dayStart(2026, 11, 5), dayStart(2026, 11, 5));
    QTest::newRow("slaughter range off") << std::function<void(Run &)>([](Run &r) {
        r.filter.filtrarDataAbate = false;
    }) << everywhere("FILTRAR_DATA_ABATE", qint32(0), 0.0);
    // The deboning bounds are exact date-times.
    const QDateTime deboningStart(QDate(2026, 11, 1), QTime(6, 0, 1));
    QTest::newRow("deboning start") << std::function<void(Run &)>([deboningStart](Run &r) {
        r.filter.dataDesossaInicial = deboningStart;
    }) << everywhere("DATA_INICIAL", deboningStart, deboningStart);
    const QDateTime deboningEnd(QDate(2026, 11, 3), QTime(17, 59, 58));
    QTest::newRow("deboning end") << std::function<void(Run &)>([deboningEnd](Run &r) {
        r.filter.dataDesossaFinal = deboningEnd;
    }) << everywhere("DATA_FINAL", deboningEnd, deboningEnd);
    QTest::newRow("deboning range on") << std::function<void(Run &)>([](Run &r) { r.filter.filtrarDataDesossa = true; })
                                       << everywhere("FILTRAR_DATA_DESOSSA", qint32(1), 1.0);
    // Orders restrict the list through the key list; the statements see the switch.
    QTest::newRow("production orders") << std::function<void(Run &)>([](Run &r) {
        r.filter.ordensProducao = QStringList{"31", " 32 "};
        R13FilterParams::parseOrders(r.filter.ordensProducao, r.values);
    }) << everywhere("FILTRAROP", qint32(1), 1.0);
    QTest::newRow("sequestration chambers left out")
        << std::function<void(Run &)>([](Run &r) { r.filter.camarasSequestro = false; })
        << everywhere("IMPRIME_CARCACA_SEQUESTRO", 0.0, 0.0);
    // Variant 6 has no ordering choice: its rows follow the deboning time whatever the filter says.
    QTest::newRow("ordered by deboning time") << std::function<void(Run &)>([](Run &r) { r.filter.ordenacao = 1; })
                                              << Changes{{Statement::List7, {{"ORDENACAO", 1.0}}}};
    QTest::newRow("both ranges moved at once")
        << std::function<void(Run &)>([deboningStart, deboningEnd](Run &r) {
               r.filter.dataAbate = QDate(2026, 10, 30);
               r.filter.dataDesossaInicial = deboningStart;
               r.filter.dataDesossaFinal = deboningEnd;
           })
        << merged(merged(everywhere("DATA_ABATE", dayStart(2026, 10, 30), dayStart(2026, 10, 30)),
                         everywhere("DATA_INICIAL", deboningStart, deboningStart)),
                  everywhere("DATA_FINAL", deboningEnd, deboningEnd));
    // What only the layout reads changes no parameter.
    QTest::newRow("print options and captions") << std::function<void(Run &)>([](Run &r) {
        r.filter.exibePeso = false;
        r.filter.exibeHorario = false;
        r.filter.exibirLegenda = false;
        r.filter.exibirCamara = false;
        r.filter.exibirSisbov = false;
        r.filter.observacao = QStringLiteral("Lote conferido");
        r.filter.familiaCaption = QStringLiteral("TRASEIRO ESPECIAL");
        r.filter.habilitacaoCaption = QStringLiteral("UE - União Europeia");
        r.values.ImprimiDataEmissao = true;
    }) << Changes{};
}

void tst_R13FilterParams::eachFieldChangesItsParameters()
{
    QFETCH(std::function<void(Run &)>, change);
    QFETCH(Changes, changes);
    const SqlDialect &dialect = OracleDialect::instance();
    for (const Statement statement : statements) {
        const Bound before = bind(statement, dialect, defaultRun());
        Run changed = defaultRun();
        change(changed);
        const Bound after = bind(statement, dialect, changed);
        QCOMPARE(QStringList(after.keys()), QStringList(before.keys()));

        const Bound expected = changes.value(statement);
        QStringList faults;
        for (auto value = after.cbegin(); value != after.cend(); ++value) {
            const bool moved = !(value.value() == before.value(value.key()));
            if (expected.contains(value.key()) && !(value.value() == expected.value(value.key()))) {
                faults << QStringLiteral("%1 should become %2 but %3")
                              .arg(value.key(), describe(expected.value(value.key())),
                                   moved ? QStringLiteral("became ") + describe(value.value())
                                         : QStringLiteral("stayed ") + describe(value.value()));
            } else if (!expected.contains(value.key()) && moved) {
                faults << QStringLiteral("%1 should stay %2 but became %3")
                              .arg(value.key(), describe(before.value(value.key())), describe(value.value()));
            }
        }
        QVERIFY2(faults.isEmpty(),
                 qPrintable(nameOf(statement) + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
    }
}

QTEST_MAIN(tst_R13FilterParams)
#include "tst_r13filterparams.moc"
