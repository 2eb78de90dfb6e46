/*
 * Renders the report without a window and writes it as PDF, row CSV, legend CSV or a mix of them.
 * The command line is checked first; render() then opens the plant, lays the given options over
 * the default filter and prepares the report once for the outputs. Trouble inside render() travels
 * as exceptions to runReportingErrors(), whose result is the exit code. The connection belongs to
 * a data module that Global_Library points to for as long as the render lasts.
 */
#include "tools/RenderCommand.h"

#include "data/DatabaseConnection.h"
#include "data/R13Error.h"
#include "data/U_Global_Library.h"
#include "data/postgres/ServerAddress.h"
#include "plantdb/EmbeddedPlant.h"
#include "reports/R13FilterData.h"
#include "reports/R13Report.h"
#include "tools/CsvOutput.h"
#include "tools/FilterOptions.h"
#include "tools/OutputFiles.h"
#include "tools/PasswordInput.h"
#include "tools/ToolOutput.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace {

// Where the plant is, what to write, and who connects; the filter's options follow.
const QList<QCommandLineOption> &renderOptions()
{
    static const QList<QCommandLineOption> options =
        QList<QCommandLineOption>{
            {QStringLiteral("db"), QStringLiteral("Banco de dados da planta (SQLite)."), QStringLiteral("ARQUIVO")},
            {QStringLiteral("server"),
             QStringLiteral("Servidor PostgreSQL da planta (postgresql://servidor[:porta]/banco)."),
             QStringLiteral("URL")},
            {QStringLiteral("pdf"), QStringLiteral("Grava o relatório em PDF."), QStringLiteral("SAIDA.pdf")},
            {QStringLiteral("csv"), QStringLiteral("Grava as linhas do relatório em CSV."),
             QStringLiteral("LINHAS.csv")},
            {QStringLiteral("legend-csv"), QStringLiteral("Grava as linhas da legenda em CSV."),
             QStringLiteral("LEGENDA.csv")},
            {QStringLiteral("user"), QStringLiteral("Usuário do banco (padrão: variável R13_DB_USER)."),
             QStringLiteral("NOME")},
            passwordFileOption(),
        } +
        filterOptions();
    return options;
}

void openConnection(const QCommandLineParser &parser, DatabaseConnection &connection)
{
    // runRenderCommand() lets exactly one of --db and --server through, but an empty --server
    // value lands in the file branch, where the empty path is not a file and throws.
    QString database = parser.value(QStringLiteral("server"));
    if (database.isEmpty()) {
        const QString db = parser.value(QStringLiteral("db"));
        if (!QFileInfo(db).isFile())
            throw R13Error(QStringLiteral("Banco de dados da planta não encontrado: \"%1\".").arg(db));
        database = QStringLiteral("sqlite:") + QFileInfo(db).absoluteFilePath();
    } else {
        ServerAddress::parse(database); // a malformed address fails before anything else
    }
    // The variable counts only when --user is absent: an explicit empty --user does not fall back
    // to it and ends in the usage error.
    const QString user = parser.isSet(QStringLiteral("user")) ? parser.value(QStringLiteral("user"))
                                                              : qEnvironmentVariable("R13_DB_USER");
    if (user.isEmpty())
        throw UsageError(QStringLiteral("Informe o usuário do banco (--user NOME ou a variável R13_DB_USER)."));
    connection.setParam(DatabaseConnection::Database, database);
    connection.setParam(DatabaseConnection::User_Name, user);
    // An absent password is an error but an empty one is not: the test below is on the optional,
    // not on its text.
    const std::optional<QString> password = readDatabasePassword(parser);
    if (!password)
        throw UsageError(QStringLiteral("Informe a senha do banco pela variável de ambiente R13_DB_PASSWORD ou por "
                                        "--password-file ARQUIVO."));
    connection.setParam(DatabaseConnection::Password, *password);
    // Tests whether a company was given, not its value, so a company of 0 would be passed on too.
    if (const std::optional<qint64> company = readCompany(parser))
        connection.setParam(DatabaseConnection::DefaultCompany, QString::number(*company));
    connection.open();
}

// The library's data module for the length of one render.
class DataModule
{
public:
    // The pointer is set once m_module is built and cleared before it is destroyed, also when an
    // exception ends the render. Only one object may live at a time, since the end of either would
    // clear the pointer for both.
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
    // Checked before the connection, so a call with nothing to write costs no database work.
    if (pdf.isEmpty() && csv.isEmpty() && legendCsv.isEmpty())
        throw UsageError(QStringLiteral("Nada a gravar: informe --pdf, --csv ou --legend-csv."));

    EmbeddedPlant::registerObjects();
    // Declared before data and report so that it is destroyed after them, and Global_Library stays
    // set for as long as they exist.
    DataModule module;
    openConnection(parser, module.connection());

    R13FilterData data;
    // Defaults come first and the options go over them, so an option not given keeps its default;
    // the codes are checked on the merged filter.
    R13Filter filter = data.defaults(variant);
    readFilterOptions(parser, filter);
    checkCodes(parser, data, filter);

    // The lambda holds a reference and returns a copy, so filter has to outlive report, which its
    // earlier declaration ensures.
    R13Report report(variant, [&filter] { return filter; });
    report.prepare(filter, data.empresaDaLinha(filter.idLinhaProducao).value_or(0));
    // Every output is written before any takes its name, and the lines saying so follow.
    OutputFiles outputs;
    QStringList written;
    if (!pdf.isEmpty()) {
        const int pages = report.exportPdf(outputs.pending(pdf));
        written << QStringLiteral("PDF gravado em %1: %2 página(s), %3 linha(s).")
                       .arg(pdf)
                       .arg(pages)
                       .arg(report.cds_Relatorio().recordCount());
    }
    if (!csv.isEmpty()) {
        writeCsv(report.cds_Relatorio(), outputs.pending(csv));
        written << QStringLiteral("Linhas gravadas em %1: %2.").arg(csv).arg(report.cds_Relatorio().recordCount());
    }
    if (!legendCsv.isEmpty()) {
        report.openLegenda(filter);
        writeCsv(report.cdsLegenda(), outputs.pending(legendCsv));
        written << QStringLiteral("Legenda gravada em %1: %2 linha(s).")
                       .arg(legendCsv)
                       .arg(report.cdsLegenda().recordCount());
    }
    // A throw above skips this call and the printing, so no success line appears for a run that
    // stopped halfway.
    outputs.commit();
    for (const QString &line : written)
        printOut(line);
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
        return commandMisused;
    if (!parser.parse(QStringList{QStringLiteral("r13 render")} + arguments)) {
        printError(commandLineError(parser));
        return commandMisused;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(parser.helpText());
        return 0;
    }
    // Equal means both or neither: --db and --server together give true == true, none of them
    // false == false, and both cases end as misuse.
    if (parser.isSet(QStringLiteral("db")) == parser.isSet(QStringLiteral("server")) ||
        !parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("Uso: r13 render (--db ARQUIVO | --server URL) [opções]  (r13 render --help)"));
        return commandMisused;
    }
    return runReportingErrors([&parser] { return render(parser); });
}
