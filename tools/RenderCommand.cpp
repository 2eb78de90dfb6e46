#include "tools/RenderCommand.h"

#include "data/DatabaseConnection.h"
#include "data/R13Error.h"
#include "data/U_Global_Library.h"
#include "data/postgres/ServerAddress.h"
#include "plantdb/EmbeddedPlant.h"
#include "reports/R13FilterData.h"
#include "reports/R13Report.h"
#include "tools/CsvOutput.h"
#include "tools/PasswordInput.h"
#include "tools/ToolOutput.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int failure = 1;
constexpr int usageError = 2;

// A bad value on the command line: the usage is wrong, not the run.
class UsageError : public R13Error
{
public:
    using R13Error::R13Error;
};

const QList<QCommandLineOption> &renderOptions()
{
    static const QList<QCommandLineOption> options{
        {QStringLiteral("db"), QStringLiteral("Banco de dados da planta (SQLite)."), QStringLiteral("ARQUIVO")},
        {QStringLiteral("server"),
         QStringLiteral("Servidor PostgreSQL da planta (postgresql://servidor[:porta]/banco)."), QStringLiteral("URL")},
        {QStringLiteral("variant"), QStringLiteral("Variante do relatório: 7 (padrão) ou 6."), QStringLiteral("V")},
        {QStringLiteral("pdf"), QStringLiteral("Grava o relatório em PDF."), QStringLiteral("SAIDA.pdf")},
        {QStringLiteral("csv"), QStringLiteral("Grava as linhas do relatório em CSV."), QStringLiteral("LINHAS.csv")},
        {QStringLiteral("legend-csv"), QStringLiteral("Grava as linhas da legenda em CSV."),
         QStringLiteral("LEGENDA.csv")},
        {QStringLiteral("user"), QStringLiteral("Usuário do banco (padrão: variável R13_DB_USER)."),
         QStringLiteral("NOME")},
        passwordFileOption(),
        {QStringLiteral("company"), QStringLiteral("Empresa em vigor na sessão."), QStringLiteral("N")},
        {QStringLiteral("line"), QStringLiteral("Linha de produção (padrão: a primeira da lista)."),
         QStringLiteral("ID")},
        {QStringLiteral("family"), QStringLiteral("Família de rendimento (padrão: todas)."), QStringLiteral("CODIGO")},
        {QStringLiteral("habilitation"), QStringLiteral("Habilitação (padrão: todas)."), QStringLiteral("ID")},
        {QStringLiteral("slaughter-from"), QStringLiteral("Início do abate (dd/mm/aaaa; padrão: hoje)."),
         QStringLiteral("D")},
        {QStringLiteral("slaughter-to"), QStringLiteral("Fim do abate (dd/mm/aaaa; padrão: hoje)."),
         QStringLiteral("D")},
        {QStringLiteral("no-slaughter-range"), QStringLiteral("Não filtra pela data do abate.")},
        {QStringLiteral("deboning-from"), QStringLiteral("Início da entrada na desossa (\"dd/mm/aaaa hh:mm:ss\")."),
         QStringLiteral("DT")},
        {QStringLiteral("deboning-to"), QStringLiteral("Fim da entrada na desossa (\"dd/mm/aaaa hh:mm:ss\")."),
         QStringLiteral("DT")},
        {QStringLiteral("orders"), QStringLiteral("Ordens de produção, separadas por vírgulas."),
         QStringLiteral("N,N,...")},
        {QStringLiteral("no-sequestration"), QStringLiteral("Não imprime carcaças em câmaras de sequestro.")},
        {QStringLiteral("no-weight"), QStringLiteral("Oculta o peso da desossa.")},
        {QStringLiteral("no-time"), QStringLiteral("Oculta o horário da desossa.")},
        {QStringLiteral("no-legend"), QStringLiteral("Oculta o quadro legenda.")},
        {QStringLiteral("no-chamber"), QStringLiteral("Oculta a coluna câmara.")},
        {QStringLiteral("no-sisbov"), QStringLiteral("Oculta a coluna SISBOV.")},
        {QStringLiteral("order-by"), QStringLiteral("Ordenação: sequence (padrão) ou time."), QStringLiteral("ORDEM")},
        {QStringLiteral("observation"), QStringLiteral("Observação impressa no fim do relatório."),
         QStringLiteral("TEXTO")},
    };
    return options;
}

QDate readDate(const QCommandLineParser &parser, const QString &name)
{
    const QDate date = QDate::fromString(parser.value(name), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw UsageError(
            QStringLiteral("Data inválida para --%1: \"%2\" (use dd/mm/aaaa).").arg(name, parser.value(name)));
    return date;
}

QDateTime readDateTime(const QCommandLineParser &parser, const QString &name)
{
    const QString text = parser.value(name).trimmed();
    QDateTime value = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!value.isValid())
        value = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!value.isValid() && QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).isValid())
        value = QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).startOfDay();
    if (!value.isValid())
        throw UsageError(QStringLiteral("Data e hora inválidas para --%1: \"%2\" (use \"dd/mm/aaaa hh:mm:ss\").")
                             .arg(name, parser.value(name)));
    return value;
}

qint64 readWhole(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const qint64 value = parser.value(name).trimmed().toLongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("Valor inválido para --%1: \"%2\".").arg(name, parser.value(name)));
    return value;
}

// Both options of a pair, or neither.
bool pairGiven(const QCommandLineParser &parser, const QString &first, const QString &second)
{
    if (parser.isSet(first) != parser.isSet(second))
        throw UsageError(QStringLiteral("Informe --%1 e --%2 juntos.").arg(first, second));
    return parser.isSet(first);
}

R13Variant readVariant(const QCommandLineParser &parser)
{
    const QString value = parser.value(QStringLiteral("variant"));
    if (value.isEmpty() || value == QLatin1String("7"))
        return R13Variant::V7;
    if (value == QLatin1String("6"))
        return R13Variant::V6;
    throw UsageError(QStringLiteral("Variante inválida: \"%1\" (use 7 ou 6).").arg(value));
}

// The command line's filter over the filter window's defaults. Codes are checked as the window's
// exit checks check them; a line must be one the user may choose.
void applyFilterOptions(const QCommandLineParser &parser, R13FilterData &data, R13Filter &filter)
{
    if (parser.isSet(QStringLiteral("line"))) {
        filter.idLinhaProducao = double(readWhole(parser, QStringLiteral("line")));
        if (!data.empresaDaLinha(filter.idLinhaProducao))
            throw R13Error(QStringLiteral("Linha de produção %1 não encontrada entre as linhas ativas que o usuário "
                                          "pode ver.")
                               .arg(parser.value(QStringLiteral("line"))));
    }
    // A code option: 0 stands for every one ("<Todas>"); any other code must exist, and its
    // description becomes the caption.
    const auto readCode = [&parser](const QString &option, std::optional<QString> (*legenda)(qint64),
                                    const QString &notFound, qint32 &code, QString &caption) {
        const qint64 value = readWhole(parser, option);
        const std::optional<QString> found = legenda(value);
        if (!found)
            throw R13Error(notFound);
        code = qint32(value);
        caption = *found;
    };
    if (parser.isSet(QStringLiteral("family")))
        readCode(QStringLiteral("family"), &R13FilterData::legendaFamilia, R13FilterData::familiaNaoEncontrada(),
                 filter.familia, filter.familiaCaption);
    if (parser.isSet(QStringLiteral("habilitation")))
        readCode(QStringLiteral("habilitation"), &R13FilterData::legendaHabilitacao,
                 R13FilterData::habilitacaoNaoEncontrada(), filter.habilitacao, filter.habilitacaoCaption);
    const bool slaughterRange = pairGiven(parser, QStringLiteral("slaughter-from"), QStringLiteral("slaughter-to"));
    if (slaughterRange && parser.isSet(QStringLiteral("no-slaughter-range")))
        throw UsageError(QStringLiteral("--no-slaughter-range não combina com --slaughter-from e --slaughter-to."));
    if (slaughterRange) {
        filter.dataAbate = readDate(parser, QStringLiteral("slaughter-from"));
        filter.dataAbateFinal = readDate(parser, QStringLiteral("slaughter-to"));
    }
    filter.filtrarDataAbate = !parser.isSet(QStringLiteral("no-slaughter-range"));
    if (pairGiven(parser, QStringLiteral("deboning-from"), QStringLiteral("deboning-to"))) {
        filter.dataDesossaInicial = readDateTime(parser, QStringLiteral("deboning-from"));
        filter.dataDesossaFinal = readDateTime(parser, QStringLiteral("deboning-to"));
        filter.filtrarDataDesossa = true;
    }
    if (parser.isSet(QStringLiteral("orders")))
        filter.ordensProducao = parser.value(QStringLiteral("orders")).split(QLatin1Char(','));
    filter.camarasSequestro = !parser.isSet(QStringLiteral("no-sequestration"));
    filter.exibePeso = !parser.isSet(QStringLiteral("no-weight"));
    filter.exibeHorario = !parser.isSet(QStringLiteral("no-time"));
    filter.exibirLegenda = !parser.isSet(QStringLiteral("no-legend"));
    filter.exibirCamara = !parser.isSet(QStringLiteral("no-chamber"));
    filter.exibirSisbov = !parser.isSet(QStringLiteral("no-sisbov"));

    const bool v7 = filter.variant == R13Variant::V7;
    if (parser.isSet(QStringLiteral("order-by"))) {
        const QString order = parser.value(QStringLiteral("order-by"));
        if (!v7)
            throw UsageError(QStringLiteral("A variante 6 não tem escolha de ordenação (--order-by)."));
        if (order != QLatin1String("sequence") && order != QLatin1String("time"))
            throw UsageError(QStringLiteral("Ordenação inválida: \"%1\" (use sequence ou time).").arg(order));
        filter.ordenacao = order == QLatin1String("time") ? 1 : 0;
    }
    if (parser.isSet(QStringLiteral("observation"))) {
        if (!v7)
            throw UsageError(QStringLiteral("A variante 6 não tem observação (--observation)."));
        filter.observacao = parser.value(QStringLiteral("observation"));
    }
}

void openConnection(const QCommandLineParser &parser, DatabaseConnection &connection)
{
    QString database = parser.value(QStringLiteral("server"));
    if (database.isEmpty()) {
        const QString db = parser.value(QStringLiteral("db"));
        if (!QFileInfo(db).isFile())
            throw R13Error(QStringLiteral("Banco de dados da planta não encontrado: \"%1\".").arg(db));
        database = QStringLiteral("sqlite:") + QFileInfo(db).absoluteFilePath();
    } else {
        ServerAddress::parse(database); // a malformed address fails before anything else
    }
    const QString user = parser.isSet(QStringLiteral("user")) ? parser.value(QStringLiteral("user"))
                                                              : qEnvironmentVariable("R13_DB_USER");
    if (user.isEmpty())
        throw UsageError(QStringLiteral("Informe o usuário do banco (--user NOME ou a variável R13_DB_USER)."));
    connection.setParam(DatabaseConnection::Database, database);
    connection.setParam(DatabaseConnection::User_Name, user);
    const std::optional<QString> password = readDatabasePassword(parser);
    if (!password)
        throw UsageError(QStringLiteral("Informe a senha do banco pela variável de ambiente R13_DB_PASSWORD ou por "
                                        "--password-file ARQUIVO."));
    connection.setParam(DatabaseConnection::Password, *password);
    if (parser.isSet(QStringLiteral("company")))
        connection.setParam(DatabaseConnection::DefaultCompany,
                            QString::number(readWhole(parser, QStringLiteral("company"))));
    connection.open();
}

// The library's data module for the length of one render.
class DataModule
{
public:
    DataModule() { Global_Library = &m_module; }
    ~DataModule() { Global_Library = nullptr; }
    DatabaseConnection &connection() { return *m_module.DBXConnection; }

private:
    TGlobal_Library m_module;
};

int render(const QCommandLineParser &parser)
{
    const R13Variant variant = readVariant(parser);
    const QString pdf = parser.value(QStringLiteral("pdf"));
    const QString csv = parser.value(QStringLiteral("csv"));
    const QString legendCsv = parser.value(QStringLiteral("legend-csv"));
    if (pdf.isEmpty() && csv.isEmpty() && legendCsv.isEmpty())
        throw UsageError(QStringLiteral("Nada a gravar: informe --pdf, --csv ou --legend-csv."));

    EmbeddedPlant::registerObjects();
    DataModule module;
    openConnection(parser, module.connection());

    R13FilterData data;
    R13Filter filter = data.defaults(variant);
    applyFilterOptions(parser, data, filter);

    R13Report report(variant, [&filter] { return filter; });
    report.prepare(filter, data.empresaDaLinha(filter.idLinhaProducao).value_or(0));
    if (!pdf.isEmpty()) {
        const int pages = report.exportPdf(pdf);
        printOut(QStringLiteral("PDF gravado em %1: %2 página(s), %3 linha(s).")
                     .arg(pdf)
                     .arg(pages)
                     .arg(report.cds_Relatorio().recordCount()));
    }
    if (!csv.isEmpty()) {
        writeCsv(report.cds_Relatorio(), csv);
        printOut(QStringLiteral("Linhas gravadas em %1: %2.").arg(csv).arg(report.cds_Relatorio().recordCount()));
    }
    if (!legendCsv.isEmpty()) {
        report.openLegenda(filter);
        writeCsv(report.cdsLegenda(), legendCsv);
        printOut(QStringLiteral("Legenda gravada em %1: %2 linha(s).")
                     .arg(legendCsv)
                     .arg(report.cdsLegenda().recordCount()));
    }
    return 0;
}

} // namespace

int runRenderCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Gera o relatório R13 - Mapeamento de Quartos Desossados sem janela."));
    parser.addHelpOption();
    parser.addOptions(renderOptions());
    if (refusesPasswordArgument(arguments))
        return usageError;
    if (!parser.parse(QStringList{QStringLiteral("r13 render")} + arguments)) {
        printError(parser.errorText());
        return usageError;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("db")) == parser.isSet(QStringLiteral("server")) ||
        !parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("Uso: r13 render (--db ARQUIVO | --server URL) [opções]  (r13 render --help)"));
        return usageError;
    }
    try {
        return render(parser);
    } catch (const UsageError &error) {
        printError(error.message());
        return usageError;
    } catch (const R13Error &error) {
        printError(error.message());
        return failure;
    }
}
