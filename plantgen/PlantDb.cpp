/*
 * Builds a demo plant as an SQLite file and reads the version number such a file carries. Creation
 * checks the options, fills a temporary file beside the target and renames it into place once its
 * connection is closed. Tables, catalogue, production, the optional user and the indexes go in
 * within one transaction; ANALYZE follows the commit.
 */
#include "plantgen/PlantDb.h"

#include "data/R13Error.h"
#include "plantdb/DatabaseUsers.h"
#include "plantgen/DatabaseUserWriter.h"
#include "plantgen/DemoCatalog.h"
#include "plantgen/DemoProduction.h"
#include "plantgen/PlantSchema.h"
#include "plantgen/TableWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace {

void checkOptions(const PlantDb::Options &options)
{
    if (options.days < 1 || options.days > PlantDb::maxDays)
        throw R13Error(QStringLiteral("O número de dias deve estar entre 1 e %1.").arg(PlantDb::maxDays));
    if (options.carcassesPerDay < 1 || options.carcassesPerDay > PlantDb::maxCarcassesPerDay)
        throw R13Error(
            QStringLiteral("O número de carcaças por dia deve estar entre 1 e %1.").arg(PlantDb::maxCarcassesPerDay));
    // Both fields empty means no user is made; a password alone is refused instead of being
    // silently ignored.
    if (options.dbUser.isEmpty() && !options.dbPassword.isEmpty())
        throw R13Error(QStringLiteral("Informe o usuário de banco junto com a senha."));
    if (!options.dbUser.isEmpty()) {
        DatabaseUsers::checkName(options.dbUser);
        if (options.dbPassword.isEmpty())
            throw R13Error(QStringLiteral("Informe a senha do usuário de banco %1.").arg(options.dbUser));
    }
}

// A connection of its own to the file being written, closed and removed on every path.
class WriteConnection
{
public:
    // Qt registers connections by name for the whole process, so the UUID keeps two creations from
    // taking over each other's connection.
    explicit WriteConnection(const QString &path)
        : m_name(QStringLiteral("r13_plantdb_create_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            throw DatabaseError(db.lastError().text());
    }
    ~WriteConnection()
    {
        {
            // The inner block ends this handle's life before removeDatabase, which needs every
            // handle gone. Passing false fetches the connection without opening it again.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

void writePlant(const QString &path, const PlantDb::Options &options)
{
    WriteConnection connection(path);
    // Declared after connection, so this handle is destroyed first and the connection can then be
    // removed.
    QSqlDatabase db = connection.database();
    // A file that is being made needs no journal: on failure it is thrown away.
    execStatement(db, QStringLiteral("PRAGMA journal_mode = OFF"));
    execStatement(db, QStringLiteral("PRAGMA synchronous = OFF"));
    // A negative cache_size counts KiB, not pages: 65536 KiB is 64 MiB.
    execStatement(db, QStringLiteral("PRAGMA cache_size = -65536"));
    if (!db.transaction())
        throw DatabaseError(db.lastError().text());

    PlantSchema::createTables(db);
    DemoCatalog::write(db);
    {
        DemoProduction::Options production;
        production.start = options.start.isValid() ? options.start : PlantDb::defaultStart(options.days);
        production.days = options.days;
        production.carcassesPerDay = options.carcassesPerDay;
        production.seed = options.seed;
        DemoProduction(db, production).write();
    }
    if (!options.dbUser.isEmpty()) {
        QVector<int> visible;
        for (const DemoCatalog::Company &company : DemoCatalog::companies) {
            if (company.visibleToUsers)
                visible << company.code;
        }
        DatabaseUsers::add(db, options.dbUser, options.dbPassword, visible);
    }
    PlantSchema::createIndexes(db);
    if (!db.commit())
        throw DatabaseError(db.lastError().text());
    // Runs once rows and indexes are both in place, so the planner's statistics cover them.
    execStatement(db, QStringLiteral("ANALYZE"));
}

// Moves the finished file to its place; without overwrite an existing file is never replaced.
void moveIntoPlace(const QString &from, const QString &to, bool overwrite)
{
    if (!overwrite) {
        // QFile::rename refuses an existing target, so a file that appeared after the check in
        // create is kept too. Looking at the target afterwards only picks the message.
        if (!QFile::rename(from, to))
            throw R13Error(QFileInfo::exists(to) ? QStringLiteral("O arquivo \"%1\" já existe.").arg(to)
                                                 : QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(to));
        return;
    }
    // Unlike QFile::rename, this one replaces an existing file; the error_code overload reports
    // failure without throwing a filesystem exception.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    if (error)
        throw R13Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                           .arg(to, QString::fromLocal8Bit(error.message().c_str())));
}

} // namespace

void PlantDb::create(const QString &path, const Options &options)
{
    checkOptions(options);
    const QFileInfo target(path);
    // A folder is refused even with overwrite, which applies to files.
    if (target.exists() && (!options.overwrite || target.isDir()))
        throw R13Error(target.isDir() ? QStringLiteral("\"%1\" é uma pasta.").arg(path)
                                      : QStringLiteral("O arquivo \"%1\" já existe.").arg(path));
    if (!target.dir().exists())
        throw R13Error(QStringLiteral("A pasta \"%1\" não existe.").arg(target.absolutePath()));

    // The file is written beside its target under another name, then moved into place whole; the
    // temporary file is removed on every failure.
    QTemporaryFile temporary(target.absoluteFilePath() + QStringLiteral(".XXXXXX.tmp"));
    if (!temporary.open())
        throw R13Error(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                           .arg(target.absoluteFilePath(), temporary.errorString()));
    // Closing keeps the file and its name, so SQLite can open it by path; the object still deletes
    // that name when it goes out of scope.
    temporary.close();
    writePlant(temporary.fileName(), options);
    moveIntoPlace(temporary.fileName(), target.absoluteFilePath(), options.overwrite);
}

int PlantDb::fileVersion(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw R13Error(QStringLiteral("Banco de dados da planta não encontrado: \"%1\".").arg(path));
    const QString name = QStringLiteral("r13_plantdb_version_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    int version = 0;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Read-only, so asking for the version cannot create or alter a file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
            version = query.value(0).toInt();
        else
            error = db.isOpen() ? query.lastError().text() : db.lastError().text();
        query.finish();
        db.close();
    }
    // Comes before the throw so that the connection is unregistered on failure as well.
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw R13Error(QStringLiteral("Não foi possível ler o banco de dados da planta \"%1\": %2").arg(path, error));
    return version;
}

int PlantDb::currentVersion()
{
    return PlantSchema::version;
}

QDate PlantDb::defaultStart(int days)
{
    // The first day counts: 1 day starts today, 30 days start 29 days ago.
    return QDate::currentDate().addDays(1 - days);
}
