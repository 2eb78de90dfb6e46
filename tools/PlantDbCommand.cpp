#include "tools/PlantDbCommand.h"

#include "data/R13Error.h"
#include "plantdb/PlantDb.h"
#include "tools/ToolOutput.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

constexpr int failure = 1;
constexpr int usageError = 2;

struct CreateOptions
{
    QString file;
    PlantDb::Options plant;
};

// Fills the options from the parsed command line; false (with the message printed) on a bad value.
bool readOptions(const QCommandLineParser &parser, CreateOptions &out)
{
    const auto readInt = [&](const QString &name, int &target) {
        if (!parser.isSet(name))
            return true;
        bool ok = false;
        target = parser.value(name).toInt(&ok);
        if (!ok)
            printError(QStringLiteral("Valor inválido para --%1: \"%2\".").arg(name, parser.value(name)));
        return ok;
    };
    if (!readInt(QStringLiteral("days"), out.plant.days)
        || !readInt(QStringLiteral("carcasses-per-day"), out.plant.carcassesPerDay))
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
        out.plant.start = QDate::fromString(parser.value(QStringLiteral("start")), QStringLiteral("yyyy-MM-dd"));
        if (!out.plant.start.isValid()) {
            printError(QStringLiteral("Data inválida para --start: \"%1\" (use AAAA-MM-DD).")
                           .arg(parser.value(QStringLiteral("start"))));
            return false;
        }
    }
    out.plant.dbUser = parser.value(QStringLiteral("db-user"));
    out.plant.dbPassword = parser.value(QStringLiteral("db-password"));
    out.plant.overwrite = parser.isSet(QStringLiteral("force"));
    out.file = parser.positionalArguments().value(0);
    return true;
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
        {QStringLiteral("db-password"), QStringLiteral("Senha do usuário de banco."), QStringLiteral("P")},
        {QStringLiteral("force"), QStringLiteral("Substitui um arquivo existente.")},
    });
    if (!parser.parse(QStringList{QStringLiteral("r13 plantdb create")} + arguments)) {
        printError(parser.errorText());
        return usageError;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        printOut(parser.helpText());
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        printError(QStringLiteral("Informe um único arquivo a criar.\n") + parser.helpText());
        return usageError;
    }
    CreateOptions options;
    if (!readOptions(parser, options))
        return usageError;
    if (QFileInfo::exists(options.file) && !options.plant.overwrite) {
        printError(QStringLiteral("O arquivo \"%1\" já existe. Use --force para substituí-lo.").arg(options.file));
        return failure;
    }

    try {
        PlantDb::create(options.file, options.plant);
    } catch (const R13Error &error) {
        printError(error.message());
        return failure;
    }
    const QDate start = options.plant.start.isValid() ? options.plant.start : PlantDb::defaultStart(options.plant.days);
    printOut(QStringLiteral("Banco da planta criado em %1: %2 dia(s) de %3 a %4, %5 carcaças por dia, semente %6.")
                 .arg(options.file)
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
    printOut(QStringLiteral("O banco da planta %1 é da versão atual (%2).").arg(arguments.first()).arg(PlantDb::currentVersion()));
    return 0;
}

} // namespace

int runPlantDbCommand(const QStringList &arguments)
{
    if (arguments.value(0) == QLatin1String("create"))
        return create(arguments.mid(1));
    if (arguments.value(0) == QLatin1String("check"))
        return check(arguments.mid(1));
    printError(QStringLiteral("Uso: r13 plantdb create ARQUIVO [opções] | r13 plantdb check ARQUIVO"
                              "  (r13 plantdb create --help)"));
    return usageError;
}
