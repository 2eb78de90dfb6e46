/*
 * Turns a command line into a printed SQL script without running any of it. runSqlCommand parses
 * the options and settles help and misuse itself; listStatements then picks the dialect, fills a
 * filter with defaults, lets the options change it and passes the result of runStatements to
 * script. The whole text is built before printOut is called, so an exception on the way leaves no
 * half-written script on standard output.
 */
#include "tools/SqlCommand.h"

#include "data/oracle/OracleDialect.h"
#include "data/postgres/PostgresDialect.h"
#include "data/sqlite/SqliteDialect.h"
#include "plantdb/EmbeddedPlant.h"
#include "tools/FilterOptions.h"
#include "tools/RunStatements.h"
#include "tools/ToolOutput.h"

#include <QCommandLineParser>

namespace {

struct DialectChoice
{
    const char *name;
    // A function rather than a reference, so that only the chosen dialect is fetched: the
    // registration in sqlite() does not happen for the other two.
    const SqlDialect &(*dialect)();
};

const SqlDialect &oracle()
{
    return OracleDialect::instance();
}
const SqlDialect &postgresql()
{
    return PostgresDialect::instance();
}
const SqlDialect &sqlite()
{
    EmbeddedPlant::registerObjects(); // the embedded file's texts call the plant's objects
    return SqliteDialect::instance();
}

const DialectChoice dialects[] = {{"oracle", &oracle}, {"postgresql", &postgresql}, {"sqlite", &sqlite}};

// Names are compared exactly, so "Oracle" is refused although "oracle" is the default.
const SqlDialect &readDialect(const QCommandLineParser &parser)
{
    const QString name =
        parser.isSet(QStringLiteral("dialect")) ? parser.value(QStringLiteral("dialect")) : QStringLiteral("oracle");
    QStringList names;
    for (const DialectChoice &choice : dialects) {
        if (name == QLatin1String(choice.name))
            return choice.dialect();
        // Collected only for the error below. When the loop ends without a match, names holds the
        // full table in its order, giving "use oracle, postgresql, sqlite".
        names << QString::fromLatin1(choice.name);
    }
    throw UsageError(
        QStringLiteral("Dialeto desconhecido: \"%1\" (use %2).").arg(name, names.join(QStringLiteral(", "))));
}

// The filter window's defaults where the listing can know them: the dates of today by the local
// clock (a run takes the server's), every code 0 and every option on.
R13Filter defaultFilter(R13Variant variant)
{
    R13Filter filter;
    filter.variant = variant;
    filter.dataAbate = QDate::currentDate();
    filter.dataAbateFinal = filter.dataAbate;
    const QTime now = QTime::currentTime();
    // Rebuilt from hour, minute and second to drop the milliseconds: 14:35:20.617 becomes
    // 14:35:20.000.
    filter.dataDesossaInicial = QDateTime(filter.dataAbate, QTime(now.hour(), now.minute(), now.second()));
    filter.dataDesossaFinal = filter.dataDesossaInicial;
    return filter;
}

// A comment line: the text after "-- ", kept on one line.
QString comment(const QString &text)
{
    QString line = text;
    // A line break inside the text would put its remainder outside the comment, where it would be
    // read as SQL.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QStringLiteral("-- ") + line;
}

QString script(const SqlDialect &dialect, const R13Filter &filter, const QVector<RunStatement> &statements)
{
    QStringList lines{
        comment(QStringLiteral("R13 - Mapeamento de Quartos Desossados, variante %1: as instruções de uma execução, "
                               "na ordem em que ela as executa, no dialeto %2.")
                    .arg(int(filter.variant))
                    .arg(dialect.name())),
        comment(QStringLiteral("Gerado por r13 sql, sem conectar a banco algum. Os parâmetros (:NOME) vêm com os "
                               "valores que a execução lhes dá; as datas padrão são as de hoje pelo relógio local (a "
                               "execução usa as do servidor).")),
        QString()};
    int number = 0;
    for (const RunStatement &statement : statements) {
        // The number goes in first and the purpose last, so a "%1" inside the purpose stays as
        // written.
        lines << comment(QStringLiteral("[%1] %2").arg(++number).arg(statement.purpose));
        for (const QString &note : statement.notes)
            lines << comment(QStringLiteral("    ") + note);
        for (const auto &[name, value] : statement.params)
            lines << comment(QStringLiteral("    :%1 = %2").arg(name, value));
        // The empty string becomes a blank line between one statement's "/" and the next heading.
        lines << statement.sql.join(QLatin1Char('\n')) << QStringLiteral("/") << QString();
    }
    return lines.join(QLatin1Char('\n'));
}

int listStatements(const QCommandLineParser &parser)
{
    // Read first, so an unknown dialect is reported before any problem with the other options.
    const SqlDialect &dialect = readDialect(parser);
    R13Filter filter = defaultFilter(readVariant(parser));
    RunContext context;
    context.company = readCompany(parser);
    // Must follow defaultFilter, since the options are applied on top of its values.
    readFilterOptions(parser, filter);
    // Recorded apart from the filter, whose codes start at 0, so an explicitly given line can be
    // told from the default.
    context.lineGiven = parser.isSet(QStringLiteral("line"));
    printOut(script(dialect, filter, runStatements(dialect, filter, context)));
    return 0;
}

} // namespace

int runSqlCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Lista as instruções SQL que uma execução do relatório R13 executa, sem conectar a banco algum."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dialect"), QStringLiteral("Dialeto: oracle (padrão), postgresql ou sqlite."),
                      QStringLiteral("DIALETO")});
    parser.addOptions(filterOptions());
    // parse, unlike process, neither prints nor exits, which leaves messages and exit code to this
    // function. It skips the first element as the program name, hence the "r13 sql" put in front.
    if (!parser.parse(QStringList{QStringLiteral("r13 sql")} + arguments)) {
        printError(commandLineError(parser));
        return commandMisused;
    }
    // Tested before stray arguments and before the dialect name is checked, so "--dialect foo
    // --help" still prints the help. An unknown option has already failed in parse.
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(parser.helpText());
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("Uso: r13 sql [--dialect oracle|postgresql|sqlite] [opções do filtro]  "
                                  "(r13 sql --help)"));
        return commandMisused;
    }
    return runReportingErrors([&parser] { return listStatements(parser); });
}
