/*
 * Opens a named Qt connection through the QOCI driver and pairs it with the Oracle dialect.
 * openSession returns nothing: on success the open connection stays in Qt's registry under
 * session.connectionName, and a failed open removes that name again before throwing.
 */
#include "data/oracle/OracleBackend_p.h"

#include "data/DatabaseBackend_p.h"
#include "data/R13Error.h"
#include "data/oracle/OracleDialect.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {

// Through Qt's OCI driver, where a build has it.
class OracleBackend : public DatabaseBackend
{
public:
    // The plant's own server takes every name that no other backend's scheme selects.
    bool selects(const QString &) const override { return true; }
    const SqlDialect &dialect() const override { return OracleDialect::instance(); }

    void openSession(const Session &session) const override
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
            throw R13Error(QStringLiteral("Esta instalação não tem o driver Oracle do Qt (QOCI): não é possível "
                                          "conectar ao servidor \"%1\". Para o banco embarcado use "
                                          "SERVER NAME=sqlite:CAMINHO.")
                               .arg(session.database));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QOCI"), session.connectionName);
        db.setDatabaseName(session.database);
        db.setUserName(session.user);
        db.setPassword(session.password);
        const bool opened = db.open();
        // The settings keep no password after the attempt, whether it succeeded or not; opening
        // this connection again needs it set anew.
        db.setPassword(QString());
        if (!opened) {
            // The text is read while the handle still has its connection; the handle is then
            // released because removeDatabase expects none in use.
            const QString message = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(session.connectionName);
            throw DatabaseError(message);
        }
    }
};

} // namespace

const DatabaseBackend &oracleBackend()
{
    static const OracleBackend backend;
    return backend;
}
