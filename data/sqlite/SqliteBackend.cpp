#include "data/sqlite/SqliteBackend_p.h"

#include "data/DatabaseBackend_p.h"
#include "data/R13Error.h"
#include "data/sqlite/EmbeddedDatabase_p.h"
#include "data/sqlite/SqliteDialect.h"
#include "data/sqlite/SqliteRowReader_p.h"

#include <QFileInfo>
#include <QSqlError>

namespace {

const QString scheme = QStringLiteral("sqlite:");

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
        SqliteDialect::plantObjects(); // fails clearly before anything is opened

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), session.connectionName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        try {
            if (!db.open())
                throw DatabaseError(db.lastError().text());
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
