#include "data/sqlite/SqliteBackend_p.h"

#include "data/DatabaseBackend_p.h"
#include "data/R13Error.h"
#include "data/sqlite/EmbeddedDatabase_p.h"
#include "data/sqlite/SqliteDialect.h"
#include "data/sqlite/SqliteRowReader_p.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace {

const QString scheme = QStringLiteral("sqlite:");

// Whether the file's header says it is an SQLite database in write-ahead-log mode (its read and
// write versions, bytes 18 and 19, are 2).
bool isWalDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayLiteral("SQLite format 3\0")) &&
           (header.at(18) == 2 || header.at(19) == 2);
}

class SqliteBackend : public DatabaseBackend
{
public:
    bool selects(const QString &database) const override { return database.startsWith(scheme, Qt::CaseInsensitive); }
    const SqlDialect &dialect() const override { return SqliteDialect::instance(); }
    const RowReader &rowReader() const override { return SqliteRowReader::instance(); }

    // An in-memory database with the plant file attached (EmbeddedDatabase_p.h).
    void openSession(const Session &session) const override
    {
        const QString plantPath = session.database.mid(scheme.size());
        if (plantPath.isEmpty())
            throw R13Error(QStringLiteral("Caminho do banco de dados da planta não informado "
                                          "(SERVER NAME=sqlite:CAMINHO)."));
        const QFileInfo file(plantPath);
        if (!file.exists())
            throw R13Error(QStringLiteral("Banco de dados da planta não encontrado: %1").arg(plantPath));
        if (!file.isFile() || !file.isReadable())
            throw R13Error(QStringLiteral("Banco de dados da planta não pode ser lido: %1").arg(plantPath));
        // Even a read-only open of a database in WAL mode creates its -wal and -shm files beside it
        // (SQLite needs them for the log's index), and "immutable" would read a file another
        // program is writing without locks. The plant file is left as it is: such a file is refused.
        if (isWalDatabase(plantPath))
            throw R13Error(QStringLiteral("O arquivo da planta %1 está no modo WAL do SQLite, que cria arquivos ao "
                                          "lado dele (-wal e -shm) até para ler. Converta-o para o modo normal "
                                          "(sqlite3 ARQUIVO \"PRAGMA journal_mode=DELETE\") ou gere-o de novo.")
                               .arg(plantPath));
        SqliteDialect::plantObjects(); // fails clearly before anything is opened

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), session.connectionName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        try {
            if (!db.open())
                throw DatabaseError(SqliteDialect::instance().errorMessage(db.lastError()));
            setUpEmbeddedDatabase(db, plantPath, session.user, session.password);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(session.connectionName);
            throw;
        }
    }

    void setProgressHandler(QSqlDatabase &db, int (*callback)(void *), void *context) const override
    {
        setEmbeddedProgressHandler(db, callback, context);
    }
};

} // namespace

const DatabaseBackend &sqliteBackend()
{
    static const SqliteBackend backend;
    return backend;
}
