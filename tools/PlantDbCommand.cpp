/*
 * Runs the two subcommands that create a demonstration plant database and check a file's version,
 * turning each outcome into an exit code. Creation goes from the parsed command line to a
 * CreateOptions value, then either straight to PlantDb::create() or, for a server, through a
 * temporary file that is loaded in bulk. An R13Error raised on the way is caught in the
 * subcommand, printed and returned as 1, while a misused command line returns 2.
 */
#include "tools/PlantDbCommand.h"

#include "data/R13Error.h"
#include "data/postgres/ServerAddress.h"
#include "plantgen/PlantDb.h"
#include "plantgen/ServerPlant.h"
#include "tools/PasswordInput.h"
#include "tools/ToolOutput.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Exit code when the command line was understood but the work failed or was declined, such as a
// version mismatch in check() or an existing file without --force.
constexpr int failure = 1;
constexpr int usageError = 2;

struct CreateOptions
{
    QString file;
    QString server; // a server URL instead of a file
    PlantDb::Options plant;
};

// Fills the options from the parsed command line; false (with the message printed) on a bad value.
bool readOptions(const QCommandLineParser &parser, CreateOptions &out)
{
    // An option not given leaves the target alone, so the default of PlantDb::Options stands.
    // toInt() stores 0 when it fails: for --days abc the target becomes 0, the message is printed
    // and false comes back, so the caller must drop the options.
    const auto readInt = [&](const QString &name, int &target) {
        if (!parser.isSet(name))
            return true;
        bool ok = false;
        target = parser.value(name).toInt(&ok);
        if (!ok)
            printError(QStringLiteral("Valor inválido para --%1: \"%2\".").arg(name, parser.value(name)));
        return ok;
    };
    if (!readInt(QStringLiteral("days"), out.plant.days) ||
        !readInt(QStringLiteral("carcasses-per-day"), out.plant.carcassesPerDay))
        return false;
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        out.plant.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            printError(QStringLiteral("Valor inválido para --seed: \"%1\".").arg(parser.value(QStringLiteral("seed"))));
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("start"))) {
        // fromString() gives an invalid date for a wrong shape and for a day that does not exist,
        // such as 2023-02-30. Without --start the date is not touched here, and create() asks
        // PlantDb::defaultStart() for the day it prints.
        out.plant.start = QDate::fromString(parser.value(QStringLiteral("start")), QStringLiteral("yyyy-MM-dd"));
        if (!out.plant.start.isValid()) {
            printError(QStringLiteral("Data inválida para --start: \"%1\" (use AAAA-MM-DD).")
                           .arg(parser.value(QStringLiteral("start"))));
            return false;
        }
    }
    // Empty without --db-user, and then no password is looked up unless --db-password was given.
    // With a user but no password found, dbPassword becomes an empty string.
    out.plant.dbUser = parser.value(QStringLiteral("db-user"));
    // --db-password stays for old scripts; a file or the environment keep the password out of the
    // process list.
    if (parser.isSet(QStringLiteral("db-password")))
        out.plant.dbPassword = parser.value(QStringLiteral("db-password"));
    else if (!out.plant.dbUser.isEmpty())
        out.plant.dbPassword = readDatabasePassword(parser).value_or(QString());
    out.server = parser.value(QStringLiteral("server"));
    out.plant.overwrite = parser.isSet(QStringLiteral("force"));
    out.file = parser.positionalArguments().value(0);
    return true;
}

// The same generator writes a plant file in a temporary folder, which is then loaded into the
// server in bulk: the same options and seed give the same rows on the file and on the server.
void createOnServer(const CreateOptions &options)
{
    // Parsed first so that a malformed URL ends the command before any data is generated. The
    // object must outlive load(), since target holds a pointer to it.
    const ServerAddress admin = ServerAddress::parse(options.server, true);
    // Removes the folder and the file in it when the function ends, by return or by exception, so
    // load() must be done with the file by then.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw R13Error(QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(folder.errorString()));
    const QString file = folder.filePath(QStringLiteral("plant.db"));
    PlantDb::Options plant = options.plant;
    // The folder is new, so there is nothing to replace in it; --force is meant for the plant on
    // the server and goes into target.overwrite below.
    plant.overwrite = false;
    PlantDb::create(file, plant);
    ServerPlant::Target target;
    target.admin = &admin;
    target.dbUser = options.plant.dbUser;
    target.dbPassword = options.plant.dbPassword;
    target.overwrite = options.plant.overwrite;
    ServerPlant::load(file, target);
}

int create(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cria um novo banco de dados da planta (SQLite) com dados de demonstração."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("ARQUIVO"), QStringLiteral("O arquivo a criar."));
    parser.addOptions({
        {QStringLiteral("days"), QStringLiteral("Dias de produção (padrão 30)."), QStringLiteral("N")},
        {QStringLiteral("carcasses-per-day"), QStringLiteral("Carcaças abatidas por dia (padrão 200)."),
         QStringLiteral("M")},
        {QStringLiteral("seed"), QStringLiteral("Semente dos dados (padrão 1)."), QStringLiteral("S")},
        {QStringLiteral("start"), QStringLiteral("Primeiro dia (padrão: o período termina hoje)."),
         QStringLiteral("AAAA-MM-DD")},
        {QStringLiteral("db-user"), QStringLiteral("Usuário de banco a criar."), QStringLiteral("U")},
        {QStringLiteral("db-password"),
         QStringLiteral("Senha do usuário de banco (prefira --password-file ou R13_DB_PASSWORD)."),
         QStringLiteral("P")},
        passwordFileOption(),
        {QStringLiteral("server"),
         QStringLiteral("Cria a planta num servidor PostgreSQL (postgresql://administrador@servidor[:porta]/banco; "
                        "senha do administrador em PGPASSWORD) em vez de um arquivo."),
         QStringLiteral("URL")},
        {QStringLiteral("force"), QStringLiteral("Substitui um arquivo existente.")},
    });
    if (refusesPasswordArgument(arguments))
        return usageError;
    // parse() neither exits nor prints, unlike process(), so errors and --help are handled by hand
    // below. It skips the first element as the program name, hence the one put in front.
    if (!parser.parse(QStringList{QStringLiteral("r13 plantdb create")} + arguments)) {
        printError(commandLineError(parser));
        return usageError;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(parser.helpText());
        return 0;
    }
    const bool onServer = parser.isSet(QStringLiteral("server"));
    // A file run needs exactly one positional argument and a server run none: two file names give
    // 2 != 1 and end as a usage error, as does one file name together with --server.
    if (parser.positionalArguments().size() != (onServer ? 0 : 1)) {
        printError((onServer ? QStringLiteral("Com --server não se informa arquivo.\n")
                             : QStringLiteral("Informe um único arquivo a criar.\n")) +
                   parser.helpText());
        return usageError;
    }
    CreateOptions options;
    try {
        if (!readOptions(parser, options))
            return usageError;
    } catch (const R13Error &error) {
        printError(error.message());
        return failure;
    }
    if (!onServer && QFileInfo::exists(options.file) && !options.plant.overwrite) {
        printError(QStringLiteral("O arquivo \"%1\" já existe. Use --force para substituí-lo.").arg(options.file));
        return failure;
    }

    try {
        if (onServer)
            createOnServer(options);
        else
            PlantDb::create(options.file, options.plant);
    } catch (const R13Error &error) {
        printError(error.message());
        return failure;
    }
    // The first day counts as a production day, hence days - 1 below: 30 days from 01/03/2024 end
    // on 30/03/2024. ServerAddress::parse() can stand outside the try because createOnServer() has
    // already parsed the same text without an error.
    const QDate start = options.plant.start.isValid() ? options.plant.start : PlantDb::defaultStart(options.plant.days);
    printOut(QStringLiteral("Banco da planta criado em %1: %2 dia(s) de %3 a %4, %5 carcaças por dia, semente %6.")
                 .arg(onServer ? ServerAddress::parse(options.server, true).displayName() : options.file)
                 .arg(options.plant.days)
                 .arg(start.toString(QStringLiteral("dd/MM/yyyy")),
                      start.addDays(options.plant.days - 1).toString(QStringLiteral("dd/MM/yyyy")))
                 .arg(options.plant.carcassesPerDay)
                 .arg(options.plant.seed));
    if (options.plant.dbUser.isEmpty())
        printOut(QStringLiteral("Nenhum usuário de banco criado (use --db-user e --db-password)."));
    return 0;
}

// Whether a plant file was made by this build: exit 0 when it was, 1 when an older (or newer) build
// made it or it cannot be read.
int check(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        printError(QStringLiteral("Uso: r13 plantdb check ARQUIVO"));
        return usageError;
    }
    const QFileInfo file(arguments.first());
    // A path that does not exist passes this test and is left to fileVersion(). Folders, devices
    // and fifos stop here; opening a fifo for reading, for one, can wait for a writer.
    if (file.exists() && !file.isFile()) {
        printError(QStringLiteral("%1 não é um arquivo comum (é uma pasta, um dispositivo ou um fifo). Informe o "
                                  "arquivo do banco da planta.")
                       .arg(arguments.first()));
        return failure;
    }
    try {
        const int version = PlantDb::fileVersion(arguments.first());
        if (version != PlantDb::currentVersion()) {
            printError(QStringLiteral("O banco da planta %1 foi criado por outra versão (%2; esta cria a %3).")
                           .arg(arguments.first())
                           .arg(version)
                           .arg(PlantDb::currentVersion()));
            return failure;
        }
    } catch (const R13Error &error) {
        printError(error.message());
        return failure;
    }
    printOut(QStringLiteral("O banco da planta %1 é da versão atual (%2).")
                 .arg(arguments.first())
                 .arg(PlantDb::currentVersion()));
    return 0;
}

} // namespace

int runPlantDbCommand(const QStringList &arguments)
{
    // value(0) gives an empty string for an empty list, so a bare plantdb falls through to the
    // usage text. mid(1) drops the subcommand name.
    if (arguments.value(0) == QLatin1String("create"))
        return create(arguments.mid(1));
    if (arguments.value(0) == QLatin1String("check"))
        return check(arguments.mid(1));
    printError(QStringLiteral("Uso: r13 plantdb create ARQUIVO [opções] | r13 plantdb check ARQUIVO"
                              "  (r13 plantdb create --help)"));
    return usageError;
}
