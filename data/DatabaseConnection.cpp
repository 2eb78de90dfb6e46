#include "data/DatabaseConnection.h"

#include "data/sqlite/EmbeddedDatabase_p.h"
#include "data/oracle/OracleDialect.h"
#include "data/postgres/PostgresDialect.h"
#include "data/R13Error.h"
#include "data/postgres/ServerAddress.h"
#include "data/sqlite/SqliteDialect.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Unique within the process even when several copies of this code are loaded (the library and a
// program linking the data layer): the counter tells apart objects that reuse an address.
QString uniqueConnectionName(const QString &objectName, const void *object)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("r13/%1/%2/%3").arg(objectName).arg(quintptr(object), 0, 16).arg(++counter);
}

const QString embeddedPrefix = QStringLiteral("sqlite:");

// How many progress handlers are running (nested), on the thread of the connections.
int progressHandlerDepth = 0;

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
    if (says("not currently accepting connections") || says("too many clients") || says("too many connections"))
        return QStringLiteral("O servidor de banco de dados %1 não está aceitando novas conexões no momento; tente "
                              "de novo em instantes.")
            .arg(server);
    if (says("starting up") || says("shutting down") || says("recovery mode"))
        return QStringLiteral("O servidor de banco de dados %1 está sendo iniciado ou desligado; tente de novo "
                              "em instantes.")
            .arg(server);
    return QStringLiteral("Não foi possível conectar ao servidor de banco de dados %1: %2")
        .arg(server, driverText.trimmed());
}

} // namespace

DatabaseConnection::DatabaseConnection(const QString &objectName, QObject *parent)
    : QObject(parent), m_connectionName(uniqueConnectionName(objectName, this))
{
    setObjectName(objectName);
}

DatabaseConnection::~DatabaseConnection()
{
    close();
}

QString DatabaseConnection::param(const QString &name) const
{
    return m_params.value(name.toUpper()).second;
}

bool DatabaseConnection::hasParam(const QString &name) const
{
    return m_params.contains(name.toUpper());
}

void DatabaseConnection::setParam(const QString &name, const QString &value)
{
    close();
    m_params.insert(name.toUpper(), {name, value});
}

void DatabaseConnection::removeParam(const QString &name)
{
    close();
    m_params.remove(name.toUpper());
}

QStringList DatabaseConnection::paramNames() const
{
    QStringList names;
    for (const auto &entry : m_params)
        names << entry.first;
    return names;
}

void DatabaseConnection::copyParamsFrom(const DatabaseConnection &other)
{
    close();
    m_params = other.m_params;
}

bool DatabaseConnection::isEmbedded(const QString &database, QString *plantPath)
{
    if (!database.startsWith(embeddedPrefix, Qt::CaseInsensitive))
        return false;
    if (plantPath)
        *plantPath = database.mid(embeddedPrefix.size());
    return true;
}

void DatabaseConnection::open()
{
    if (isOpen())
        return;
    if (m_beforeConnect)
        m_beforeConnect();
    m_lost = false;
    m_password = param(Password);
    try {
        openSession();
    } catch (...) {
        m_password.clear();
        throw;
    }
    // The password served its purpose: it is no parameter any more, and only a server session,
    // which the server may lose, keeps it to open the session again.
    m_params.remove(Password.toUpper());
    if (!m_dialect->sessionCanBeLost())
        m_password.clear();
    runAfterConnect();
}

bool DatabaseConnection::reopenIfLost()
{
    if (!m_lost) {
        if (!isOpen() || !m_dialect->sessionCanBeLost() || sessionAnswers())
            return false;
        closeSession();
        m_lost = true;
    }
    openSession(); // a server still away throws; the next action tries again
    m_lost = false;
    m_reopening = true;
    try {
        runAfterConnect();
    } catch (...) {
        m_reopening = false;
        throw;
    }
    m_reopening = false;
    return true;
}

void DatabaseConnection::runAfterConnect()
{
    if (!m_afterConnect)
        return;
    try {
        m_afterConnect();
    } catch (...) {
        close();
        throw;
    }
}

bool DatabaseConnection::sessionAnswers() const
{
    QSqlQuery probe(sqlDatabase());
    return probe.exec(QStringLiteral("SELECT 1 FROM ") + m_dialect->dual());
}

void DatabaseConnection::openSession()
{
    const QString database = param(Database);
    if (database.isEmpty())
        throw R13Error(QStringLiteral("Servidor do banco de dados não informado (SERVER NAME)."));
    QString plantPath;
    if (isEmbedded(database, &plantPath))
        openEmbedded(plantPath);
    else if (ServerAddress::isServerUrl(database))
        openServer(ServerAddress::parse(database));
    else
        openOracle();
}

void DatabaseConnection::openEmbedded(const QString &plantPath)
{
    if (plantPath.isEmpty())
        throw R13Error(QStringLiteral("Caminho do banco de dados da planta não informado "
                                      "(SERVER NAME=sqlite:CAMINHO)."));
    const QFileInfo file(plantPath);
    if (!file.exists())
        throw R13Error(QStringLiteral("Banco de dados da planta não encontrado: %1").arg(plantPath));
    if (!file.isFile() || !file.isReadable())
        throw R13Error(QStringLiteral("Banco de dados da planta não pode ser lido: %1").arg(plantPath));
    SqliteDialect::plantObjects(); // fails clearly before anything is opened

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        try {
            if (!db.open())
                throw DatabaseError(db.lastError().text());
            setUpEmbeddedDatabase(db, plantPath, param(User_Name), m_password);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw;
        }
    }
    m_dialect = &SqliteDialect::instance();
    installProgressHandler();
}

void DatabaseConnection::setProgressHandler(std::function<bool()> handler)
{
    m_progress = std::move(handler);
    m_interrupted = false;
    if (isOpen())
        installProgressHandler();
}

void DatabaseConnection::installProgressHandler()
{
    if (m_dialect != &SqliteDialect::instance())
        return;
    QSqlDatabase db = sqlDatabase();
    m_progressClock.start();
    setEmbeddedProgressHandler(db, m_progress ? &DatabaseConnection::progressCallback : nullptr, this);
}

int DatabaseConnection::progressCallback(void *context)
{
    auto *connection = static_cast<DatabaseConnection *>(context);
    if (connection->m_progressClock.elapsed() < progressIntervalMs)
        return 0;
    // The handler may remove itself; it runs from a copy.
    const std::function<bool()> handler = connection->m_progress;
    ++progressHandlerDepth;
    bool goOn = true;
    try {
        goOn = !handler || handler();
    } catch (...) {
        goOn = false; // nothing may cross the database's own frames
    }
    --progressHandlerDepth;
    connection->m_progressClock.start();
    if (goOn)
        return 0;
    connection->m_interrupted = true;
    return 1;
}

bool DatabaseConnection::insideProgressHandler()
{
    return progressHandlerDepth > 0;
}

void DatabaseConnection::requireNoStatementPaused()
{
    if (insideProgressHandler())
        throw R13Error(QStringLiteral("O módulo de relatórios está lendo os dados de um relatório; tente de novo "
                                      "quando a leitura terminar."));
}

bool DatabaseConnection::takeInterruption()
{
    return std::exchange(m_interrupted, false);
}

void DatabaseConnection::openServer(const ServerAddress &address)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw R13Error(QStringLiteral("Esta instalação não tem o driver PostgreSQL do Qt (QPSQL, pacote "
                                      "libqt%2sql%2-psql): não é possível conectar ao servidor %1.")
                           .arg(address.displayName())
                           .arg(QT_VERSION_MAJOR));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setDatabaseName(address.database);
        // The server keeps its users' names in lower case, as it folds unquoted names: a user name is
        // matched whatever its case, as on the embedded file and on the plant's server.
        db.setUserName(param(User_Name).toLower());
        db.setPassword(m_password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=r13;options='%2'")
                                 .arg(serverConnectTimeoutSeconds)
                                 .arg(PostgresDialect::sessionOptions()));
        const bool opened = db.open();
        db.setPassword(QString());
        try {
            if (!opened)
                throw R13Error(serverConnectionMessage(db.lastError().text(), address));
            for (const QString &statement : PostgresDialect::createKeyListStatements()) {
                QSqlQuery query(db);
                if (!query.exec(statement))
                    throw DatabaseError(query.lastError().text());
            }
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw;
        }
    }
    m_dialect = &PostgresDialect::instance();
}

void DatabaseConnection::openOracle()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
        throw R13Error(QStringLiteral("Esta instalação não tem o driver Oracle do Qt (QOCI): não é possível "
                                      "conectar ao servidor \"%1\". Para o banco embarcado use "
                                      "SERVER NAME=sqlite:CAMINHO.")
                           .arg(param(Database)));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QOCI"), m_connectionName);
        db.setDatabaseName(param(Database));
        db.setUserName(param(User_Name));
        db.setPassword(m_password);
        const bool opened = db.open();
        db.setPassword(QString());
        if (!opened) {
            const QString message = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DatabaseError(message);
        }
    }
    m_dialect = &OracleDialect::instance();
}

void DatabaseConnection::close()
{
    m_lost = false;
    m_password.clear();
    closeSession();
}

void DatabaseConnection::closeSession()
{
    if (!isOpen())
        return;
    m_dialect = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

const SqlDialect &DatabaseConnection::dialect() const
{
    if (!m_dialect)
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return *m_dialect;
}

QSqlDatabase DatabaseConnection::sqlDatabase() const
{
    dialect();
    return QSqlDatabase::database(m_connectionName, false);
}
