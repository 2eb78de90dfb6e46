#include "data/postgres/PostgresBackend_p.h"

#include "data/DatabaseBackend_p.h"
#include "data/DatabaseConnection.h"
#include "data/R13Error.h"
#include "data/DriverMessages.h"
#include "data/postgres/LibPq_p.h"
#include "data/postgres/PostgresDialect.h"
#include "data/postgres/PostgresQuery_p.h"
#include "data/postgres/PostgresRowReader_p.h"
#include "data/postgres/ServerAddress.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>

namespace {

// The driver words a refused connection with the system's text for the error, which follows the
// language of the process: the English text and the one of the locale in force both tell it.
bool saysConnectionRefused(const QString &driverText)
{
    const QString localText = QString::fromLocal8Bit(std::strerror(ECONNREFUSED));
    return driverText.contains(QLatin1String("Connection refused"), Qt::CaseInsensitive) ||
           (!localText.isEmpty() && driverText.contains(localText, Qt::CaseInsensitive));
}

// The Portuguese message for a server that refused or could not take a connection. The driver's
// own text names no password.
QString serverConnectionMessage(const QString &driverText, const ServerAddress &address)
{
    const auto says = [&](const char *text) { return driverText.contains(QLatin1String(text), Qt::CaseInsensitive); };
    const QString server = address.displayName();
    if (says("password authentication failed") || (says("role \"") && says("does not exist")))
        return QStringLiteral("Usuário ou senha inválidos.");
    if (says("could not translate host name"))
        return QStringLiteral("Servidor de banco de dados desconhecido: %1.").arg(address.host);
    if (says("timeout expired"))
        return QStringLiteral("O servidor de banco de dados %1 não respondeu em %2 segundos.")
            .arg(server)
            .arg(DatabaseConnection::serverConnectTimeoutSeconds);
    if (saysConnectionRefused(driverText))
        return QStringLiteral("O servidor de banco de dados %1 recusou a conexão: nenhum servidor atende nessa "
                              "porta, ou ele está parado.")
            .arg(server);
    if (says("database \"") && says("does not exist"))
        return QStringLiteral("O banco de dados %1 não existe no servidor %2:%3.")
            .arg(address.database, address.host)
            .arg(address.port);
    if (says("not currently accepting connections") || says("too many clients") || says("too many connections") ||
        says("remaining connection slots are reserved"))
        return QStringLiteral("O servidor de banco de dados %1 não está aceitando novas conexões no momento; tente "
                              "de novo em instantes.")
            .arg(server);
    if (says("starting up") || says("shutting down") || says("recovery mode") ||
        says("server closed the connection unexpectedly"))
        return QStringLiteral("O servidor de banco de dados %1 está sendo iniciado ou desligado; tente de novo "
                              "em instantes.")
            .arg(server);
    return QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: %2")
        .arg(server, driverText.trimmed());
}

// libpq's connection under Qt's driver; null where it cannot be reached.
PGconn *sessionOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// The server's notices (libpq prints them on the terminal by default) go to the drivers' channel.
void keepNotice(void *, const char *message)
{
    DriverMessages::keep(message);
}

// Through Qt's QPSQL driver; the session gets its own key-list table. The report's statements go
// through libpq's asynchronous interface on the same connection (PostgresQuery).
class PostgresBackend : public DatabaseBackend
{
public:
    bool selects(const QString &database) const override { return ServerAddress::isServerUrl(database); }
    const SqlDialect &dialect() const override { return PostgresDialect::instance(); }
    const RowReader &rowReader() const override { return PostgresRowReader::instance(); }
    QString queryPlaceholder(int index) const override { return QLatin1Char('$') + QString::number(index + 1); }
    std::unique_ptr<ServerQuery> startQuery(DatabaseConnection &connection, const QString &text,
                                            const QVector<QVariant> &values) const override
    {
        return PostgresQuery::start(connection, sessionOf(connection.sqlDatabase()), text, values);
    }

    void openSession(const Session &session) const override
    {
        const ServerAddress address = ServerAddress::parse(session.database);
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            throw R13Error(QStringLiteral("Esta instalação não tem o driver PostgreSQL do Qt (QPSQL, pacote "
                                          "libqt%2sql%2-psql): não é possível conectar ao servidor %1.")
                               .arg(address.displayName())
                               .arg(QT_VERSION_MAJOR));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), session.connectionName);
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setDatabaseName(address.database);
        // The server keeps its users' names in lower case, as it folds unquoted names: a user name is
        // matched whatever its case, as on the embedded file and on the plant's server.
        db.setUserName(session.user.toLower());
        db.setPassword(session.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=r13;options='%2'")
                                 .arg(DatabaseConnection::serverConnectTimeoutSeconds)
                                 .arg(PostgresDialect::sessionOptions()));
        const bool opened = db.open();
        db.setPassword(QString());
        try {
            if (!opened)
                throw R13Error(serverConnectionMessage(db.lastError().text(), address));
            if (PGconn *connection = sessionOf(db); connection && LibPq::instance().complete())
                LibPq::instance().setNoticeProcessor(connection, keepNotice, nullptr);
            for (const QString &statement : PostgresDialect::createKeyListStatements()) {
                QSqlQuery query(db);
                if (!query.exec(statement))
                    throw DatabaseError(query.lastError().text());
            }
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(session.connectionName);
            throw;
        }
    }
};

} // namespace

const DatabaseBackend &postgresBackend()
{
    static const PostgresBackend backend;
    return backend;
}
