/*
 * Builds, without touching a database, the ordered list of SQL statements that a report run would
 * execute, with purposes, notes and parameter values as readable text. runStatements() makes a
 * Plan, whose build() goes through the phases of a run; each phase takes its texts from the shared
 * SQL builders and hands them to add(), which binds the values on an unopened connection and reads
 * them back. Values that only the plant's database can tell are shown as a description instead.
 */
#include "tools/RunStatements.h"

#include "data/DatabaseConnection.h"
#include "data/DatabaseHelpers.h"
#include "data/postgres/PostgresDialect.h"
#include "data/SqlDialect.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"
#include "lookup/LookupSql.h"
#include "reports/R13FilterData.h"
#include "reports/R13ListParts.h"
#include "reports/R13Report.h"
#include "reports/R13Sql.h"

#include <QMap>

#include <algorithm>
#include <functional>

namespace {

// The mark that stands for the role's password, which the listing never shows.
const QString rolePasswordMark = QStringLiteral(":SENHA_PAPEL");

// The search word of the example searches: a quote inside it shows how a word enters a lookup.
const QString exampleWord = QStringLiteral("D'AGUA");

// Empty, null and date values return at once, then text, and what is left is taken as a number. An
// integer 7 reads "7 (inteiro)" and 2.5 reads "2.5 (número)", so the reader sees the type bound as
// well as the value.
QString describe(const TaggedValue &value)
{
    switch (value.kind()) {
    case TaggedValue::Kind::Empty:
        return QStringLiteral("(sem valor)");
    case TaggedValue::Kind::Null:
        return QStringLiteral("NULL");
    case TaggedValue::Kind::Date:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" (data e hora)");
    default:
        break;
    }
    if (value.isText())
        return LookupSql::stringLiteral(value.toString()) + QStringLiteral(" (texto)");
    const QString number = value.isInteger() ? QString::number(value.toLongLong()) : QString::number(value.toDouble());
    return number + (value.isInteger() ? QStringLiteral(" (inteiro)") : QStringLiteral(" (número)"));
}

// Builds the statements in order. Parameters are set through SqlStatement, as a run sets them, on a
// connection that is never opened.
class Plan
{
public:
    // Keeps references to the dialect, the filter and the context, so all three must live until
    // build() returns.
    Plan(const SqlDialect &dialect, const R13Filter &filter, const RunContext &context)
        : m_dialect(dialect), m_filter(filter), m_context(context), m_unopened(QStringLiteral("r13sql"))
    {}

    QVector<RunStatement> build();

private:
    using Binder = std::function<void(SqlStatement &)>;
    // Adds a statement; `binder` sets its parameters; `known` replaces the value shown for a
    // parameter that the listing cannot know (read from the plant's database by the run).
    void add(const QString &purpose, const QStringList &sql, const Binder &binder = {}, const QStringList &notes = {},
             const QMap<QString, QString> &known = {});

    void session();
    void windowStart();
    void codeChecks();
    void keyList(const QString &when, const QVector<qint32> &orders);
    void run();
    void preview();
    void reportProduction();
    void lookups();
    void reportLookup(const QString &name, const QString &sql);

    QMap<QString, QString> linhaUnknown() const;

    const SqlDialect &m_dialect;
    const R13Filter &m_filter;
    const RunContext &m_context;
    DatabaseConnection m_unopened;
    // Its orders are filled by parseOrders() in run() and read by preview(), reportProduction()
    // and lookups(), so those three must come after run().
    R13RunValues m_values;
    QVector<RunStatement> m_statements;
};

// The SQL goes in first, then the binder sets values on it, and text, names and values are read
// back from the SqlStatement, so the entry shows what that object holds. The binder runs before
// add() returns, which is why callers may capture locals by reference.
void Plan::add(const QString &purpose, const QStringList &sql, const Binder &binder, const QStringList &notes,
               const QMap<QString, QString> &known)
{
    SqlStatement statement(m_unopened);
    statement.setSql(sql);
    if (binder)
        binder(statement);
    RunStatement entry{purpose, notes, statement.sql(), {}};
    for (const QString &name : statement.paramNames()) {
        // Keys of known must be upper case, since the name is upper-cased for the search: the key
        // CODIGO_EMPRESA matches the parameter codigo_empresa. A match hides the bound value,
        // while the name is still listed as written.
        const auto override = known.constFind(name.toUpper());
        entry.params.append({name, override != known.constEnd() ? *override : describe(statement.param(name))});
    }
    m_statements.append(entry);
}

QMap<QString, QString> Plan::linhaUnknown() const
{
    // With a chosen line the filter's own ID is shown and nothing is replaced. Otherwise the run
    // takes the first line of a list read from the database, which the listing can only describe.
    if (m_context.lineGiven)
        return {};
    return {{QStringLiteral("ID_LINHA_PRODUCAO"),
             QStringLiteral("a primeira linha da lista de linhas de produção (--line não informado)")}};
}

void Plan::session()
{
    // Compares addresses, so it holds for the shared PostgresDialect instance and not for another
    // object of the same class. The list created here is the one that keyList() empties and fills
    // later.
    if (&m_dialect == &PostgresDialect::instance()) {
        for (const QString &text : PostgresDialect::createKeyListStatements())
            add(QStringLiteral("Abertura da sessão: a lista de chaves (CLAUSULA_IN) própria da sessão"), {text});
    }
    // A dialect that gives no role statement skips this step, and the next two keep the numbers 2
    // and 3. The mark is passed as the password argument, so the password itself does not enter
    // the text.
    if (const std::optional<QString> role = m_dialect.setRoleStatement(TGlobal_Library::roleName(), rolePasswordMark)) {
        add(QStringLiteral("Após conectar 1: habilita o papel %1").arg(TGlobal_Library::roleName()), {*role}, {},
            {QStringLiteral("%1 está no lugar da senha do papel (chave database/rolePassword da configuração da "
                            "biblioteca), que esta listagem nunca mostra.")
                 .arg(rolePasswordMark)});
    }
    add(QStringLiteral("Após conectar 2: parâmetros de idioma e formato da sessão"),
        {m_dialect.setNlsParametersStatement()});
    const double empresa = double(m_context.company.value_or(0));
    add(QStringLiteral("Após conectar 3: a empresa em vigor na sessão (DEFAULT COMPANY)"),
        {m_dialect.setEmpresaStatement()},
        [empresa](SqlStatement &statement) { statement.setParam(QStringLiteral("empresa"), empresa); },
        {QStringLiteral("A empresa de --company, ou 0 quando não informada.")});
}

void Plan::windowStart()
{
    add(QStringLiteral("Início da janela: data e hora do servidor"), DatabaseHelpersSql::getDataServidor(m_dialect), {},
        {QStringLiteral("Executada quatro vezes, uma por data do filtro (abate inicial e final, desossa final e "
                        "inicial).")});
    add(QStringLiteral("Início da janela: linhas de produção (Q_LinhaProducao)"), {R13Sql::linhaProducao(m_dialect)});
    add(QStringLiteral("Início da janela: famílias de rendimento (Q_Familia)"), {R13Sql::familia(m_dialect)});
}

void Plan::codeChecks()
{
    const auto check = [this](const QString &purpose, const R13ValueLookup &lookup, qint32 code) {
        // Code 0 means that no code was given, so there is nothing to check: with familia 12 and
        // habilitacao 0 just the first check adds a statement, with 12 as parameter 1.
        if (code == 0)
            return;
        add(purpose, DatabaseHelpersSql::getValorCampo(lookup.tabela, lookup.campo, lookup.campoChave, QString()),
            [code](SqlStatement &statement) { statement.setParam(QStringLiteral("1"), qint64(code)); });
    };
    check(QStringLiteral("Verificação da família de rendimento informada (descrição)"),
          R13FilterData::descricaoFamiliaLookup(), m_filter.familia);
    check(QStringLiteral("Verificação da habilitação informada (descrição)"),
          R13FilterData::descricaoHabilitacaoLookup(), m_filter.habilitacao);
}

// Adds one delete and then one insert for each order: orders 10 and 20 give three statements, and
// no orders give the delete alone. The delete comes first so that key 1 holds just the orders
// inserted after it. The text in when names the phase, as run() and lookups() both call this.
void Plan::keyList(const QString &when, const QVector<qint32> &orders)
{
    add(when + QStringLiteral(": esvazia a chave 1 da lista de chaves"),
        DatabaseHelpersSql::deleteClausulaIn(m_dialect),
        [](SqlStatement &statement) { statement.setParam(QStringLiteral("Chave"), qint32(1)); });
    for (const qint32 order : orders) {
        add(when + QStringLiteral(": a ordem de produção %1 na chave 1").arg(order),
            DatabaseHelpersSql::insertClausulaIn(m_dialect, order), [order](SqlStatement &statement) {
                statement.setParam(QStringLiteral("CHAVE"), qint32(1));
                statement.setParam(QStringLiteral("DADOS"), order);
            });
    }
}

void Plan::run()
{
    R13FilterParams::parseOrders(m_filter.ordensProducao, m_values);
    keyList(QStringLiteral("Execução"), m_values.ordens);
    // The exception leaves build(), and the entries gathered so far are lost with the Plan, so the
    // caller gets a full list or none.
    if (!R13FilterParams::deboningRangeValid(m_filter))
        throw R13DeboningRangeError();

    QMap<QString, QString> known = linhaUnknown();
    // With a family, the run reads its quarter type first and passes the answer to the report
    // list. The listing cannot read it, so known carries a sentence for
    // REFERENCIA_RASTREABILIDADE; with familia 0 that parameter shows what setRelatorio() bound.
    if (m_filter.familia != 0) {
        const R13ValueLookup &lookup = R13FilterData::tipoDeQuartoLookup();
        const qint32 familia = m_filter.familia;
        add(QStringLiteral("Execução: tipo de quarto da família %1").arg(familia),
            DatabaseHelpersSql::getValorCampo(lookup.tabela, lookup.campo, lookup.campoChave, QString()),
            [familia](SqlStatement &statement) { statement.setParam(QStringLiteral("1"), familia); });
        known.insert(QStringLiteral("REFERENCIA_RASTREABILIDADE"),
                     QStringLiteral("o tipo de quarto da família %1, lido pela instrução anterior").arg(familia));
    }
    add(
        QStringLiteral("Execução: a lista do relatório (Q_Relatorio), lida inteira"),
        {R13Sql::relatorio(m_dialect, m_filter.variant)},
        [this](SqlStatement &statement) { R13FilterParams::setRelatorio(statement, m_filter, m_values); },
        {QStringLiteral("Impressão, PDF e CSV; a visualização na tela lê a mesma lista em partes (abaixo).")}, known);
    // The run passes the company of the production line, which has to be read from the database;
    // the description in known is shown in place of the 0.0 bound here.
    add(QStringLiteral("Execução: a empresa imprime a data de emissão?"), {R13Sql::dataEmissao()},
        [](SqlStatement &statement) { statement.setParam(QStringLiteral("codigo_empresa"), 0.0); }, {},
        {{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("a empresa da linha de produção escolhida")}});
}

void Plan::preview()
{
    add(
        QStringLiteral("Visualização: primeira e última data das ordens de produção da linha"),
        {R13Sql::datasDasOrdens()},
        [this](SqlStatement &statement) {
            statement.setParam(QStringLiteral("ID_LINHA_PRODUCAO"), m_filter.idLinhaProducao);
        },
        {}, linhaUnknown());

    // The parts follow the dates the statement above answers, narrowed to the filter's date ranges;
    // here the line's orders are taken to cover those ranges.
    QDate from;
    QDate to;
    // Grows from and to into the smallest span that covers the ranges in use: slaughter 01/03 to
    // 10/03 and deboning 05/03 to 12/03 give 01/03 to 12/03. The first call finds both dates
    // invalid and takes its range as it is. With neither range in use, both dates reach
    // R13ListParts::plan() invalid.
    const auto widen = [&](const QDate &start, const QDate &end) {
        from = from.isValid() ? std::min(from, start) : start;
        to = to.isValid() ? std::max(to, end) : end;
    };
    if (m_filter.filtrarDataAbate)
        widen(m_filter.dataAbate, m_filter.dataAbateFinal);
    if (m_filter.filtrarDataDesossa)
        widen(m_filter.dataDesossaInicial.date(), m_filter.dataDesossaFinal.date());
    const QVector<StatementPart> parts = R13ListParts::plan(m_filter, from, to);

    QMap<QString, QString> known = linhaUnknown();
    if (m_filter.familia != 0)
        known.insert(QStringLiteral("REFERENCIA_RASTREABILIDADE"),
                     QStringLiteral("o tipo de quarto da família %1").arg(m_filter.familia));
    // One text serves for the parts, which differ in their parameters alone; when the plan has no
    // parts, nothing is added.
    const QString text = R13Sql::relatorioEmPartes(m_dialect, m_filter.variant);
    for (int i = 0; i < parts.size(); ++i) {
        const StatementPart &part = parts.at(i);
        add(
            QStringLiteral("Visualização: a lista do relatório, parte %1 de %2").arg(i + 1).arg(parts.size()), {text},
            [this, &part](SqlStatement &statement) {
                // The whole filter is bound first and the part's values after it, so a name found
                // in both keeps the part's value. In the opposite order the filter's value would
                // win.
                R13FilterParams::setRelatorio(statement, m_filter, m_values);
                for (const auto &[name, value] : part)
                    statement.setParam(name, value);
            },
            i == 0 ? QStringList{QStringLiteral("As partes seguem as datas das ordens da linha dentro dos períodos do "
                                                "filtro; aqui supõe-se que as ordens cobrem esses períodos.")}
                   : QStringList{},
            known);
    }
}

void Plan::reportProduction()
{
    add(QStringLiteral("Relatório: o logotipo da empresa em vigor"), DatabaseHelpersSql::getLogotipo(m_dialect));
    // Without the legend, the logo is the only statement of this phase.
    if (!m_filter.exibirLegenda)
        return;
    QMap<QString, QString> known = linhaUnknown();
    if (m_filter.familia != 0)
        known.insert(QStringLiteral("REFERENCIA_RASTREABILIDADE"),
                     QStringLiteral("o tipo de quarto da família %1").arg(m_filter.familia));
    add(
        QStringLiteral("Relatório: a legenda (Q_Legenda), no fim do relatório"), {R13Sql::legenda(m_dialect)},
        [this](SqlStatement &statement) { R13FilterParams::setLegenda(statement, m_filter, m_values); }, {}, known);
}

// A lookup of the report dialog: the statement as the dialog opens it, then the search it runs as
// it shows (an empty word over the description, active rows only).
void Plan::reportLookup(const QString &name, const QString &sql)
{
    QStringList lines = LookupSql::wrap(LookupSql::namedWrapping(), sql, m_dialect);
    add(QStringLiteral("Pesquisa de %1: abertura").arg(name), lines);
    // The opening entry already has its own copy of the lines, so they can grow into the search:
    // the status condition is appended, then the WHERE line for an empty word is spliced in.
    lines << LookupSql::statusCondition(QStringLiteral("ATIVO"), true, false);
    LookupSql::spliceWhere(lines, LookupSql::whereLine(CaseOption::Maiusculas, QStringLiteral("Descrição"),
                                                       QStringLiteral("Contendo"), QString(), m_dialect));
    add(QStringLiteral("Pesquisa de %1: busca ao mostrar (ativos, palavra vazia)").arg(name), lines);
}

void Plan::lookups()
{
    reportLookup(QStringLiteral("família de rendimento"), R13Sql::familia(m_dialect));
    reportLookup(QStringLiteral("habilitação"), R13Sql::habilitacao(m_dialect));

    // The order lookup empties and refills key 1 once more, with the orders that run() parsed.
    keyList(QStringLiteral("Pesquisa de ordens de produção"), m_values.ordens);
    add(QStringLiteral("Pesquisa de ordens de produção: data do servidor"),
        DatabaseHelpersSql::getDataServidor(m_dialect));
    // The local day is used where a run asks the server, so the two can show different days when
    // the clocks disagree on the date. The days end up in the SQL text, not in parameters.
    const QDate today = QDate::currentDate();
    const R13FilterParams::OrderLookupDays days = R13FilterParams::orderLookupDays(
        m_filter.filtrarDataDesossa, m_filter.dataDesossaInicial, m_filter.dataDesossaFinal, today);
    QStringList lines =
        LookupSql::wrap(LookupSql::plainWrapping(), R13Sql::ordensProducao(m_dialect, days.start, days.end), m_dialect);
    const QStringList notes{
        m_filter.filtrarDataDesossa
            ? QStringLiteral("Os dias do período de desossa do filtro, escritos no texto.")
            : QStringLiteral("Dos 60 meses antes do dia do servidor até ele (aqui, o dia local), escritos no texto.")};
    add(QStringLiteral("Pesquisa de ordens de produção: abertura"), lines, {}, notes);
    // Unlike in reportLookup(), no status condition is appended; the opening's lines get just the
    // WHERE line for the example word.
    LookupSql::spliceWhere(lines, LookupSql::whereLine(CaseOption::Maiusculas, QStringLiteral("Descrição"),
                                                       QStringLiteral("Contendo"), exampleWord, m_dialect));
    add(QStringLiteral("Pesquisa de ordens de produção: busca de uma palavra"), lines, {},
        {QStringLiteral("Exemplo: a palavra %1 na descrição; a palavra entra como literal, com as aspas "
                        "dobradas.")
             .arg(exampleWord)});
}

// Appends to m_statements without clearing it, so a second call on the same Plan would list the
// run twice.
QVector<RunStatement> Plan::build()
{
    session();
    windowStart();
    codeChecks();
    run();
    preview();
    reportProduction();
    lookups();
    return m_statements;
}

} // namespace

QVector<RunStatement> runStatements(const SqlDialect &dialect, const R13Filter &filter, const RunContext &context)
{
    return Plan(dialect, filter, context).build();
}
