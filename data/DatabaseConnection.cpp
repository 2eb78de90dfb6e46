/*
 * Keeps one named Qt SQL connection together with its parameters, and leaves what differs between
 * databases to the backend chosen from the Database parameter. Opening runs the before-connect
 * handler, reads the parameters, opens the session through the backend and then runs the
 * after-connect handler. A non-null m_backend is what marks the connection as open, so accessors
 * that need a session go through backend(), which throws without one. A progress handler, called
 * from the embedded database's callback or from the wait on a server's socket, can interrupt a
 * running statement.
 */
#include "data/DatabaseConnection.h"

#include "data/DatabaseBackend_p.h"
#include "data/R13Error.h"
#include "data/SqlDialect.h"

#include "data/ServerQuery_p.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QSqlQuery>
#include <QTimer>

#include <atomic>
#include <utility>

namespace {

// Unique within the process even when several copies of this code are loaded (the library and a
// program linking the data layer): the counter tells apart objects that reuse an address.
QString uniqueConnectionName(const QString &objectName, const void *object)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("r13/%1/%2/%3").arg(objectName).arg(quintptr(object), 0, 16).arg(++counter);
}

// How many progress handlers are running (nested), on the thread of the connections.
int progressHandlerDepth = 0;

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
    // A name that was never set gives an empty string; hasParam() tells that apart from a
    // parameter set to an empty value.
    return m_params.value(name.toUpper()).second;
}

bool DatabaseConnection::hasParam(const QString &name) const
{
    return m_params.contains(name.toUpper());
}

void DatabaseConnection::setParam(const QString &name, const QString &value)
{
    close();
    // The key ignores case but the pair keeps the spelling: setting "database" after "Database"
    // replaces both the value and the name that paramNames() returns.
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

void DatabaseConnection::open()
{
    if (isOpen())
        return;
    // This must run before the password is read below, since the handler may set parameters. Its
    // setParam() calls close(), which has no session to end at this point.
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
    if (!dialect().sessionCanBeLost())
        m_password.clear();
    runAfterConnect();
}

bool DatabaseConnection::reopenIfLost()
{
    // A set m_lost means an earlier call already closed the dead session and failed to open a new
    // one, so there is nothing to probe and the opening is tried directly.
    if (!m_lost) {
        if (!isOpen() || !dialect().sessionCanBeLost() || sessionAnswers())
            return false;
        // closeSession() and not close(), which would also clear m_password, needed to open the
        // session again.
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
    // Any failure of this smallest of queries counts as a lost session, whatever its cause.
    return probe.exec(QStringLiteral("SELECT 1 FROM ") + dialect().dual());
}

void DatabaseConnection::openSession()
{
    const QString database = param(Database);
    if (database.isEmpty())
        throw R13Error(QStringLiteral("Servidor do banco de dados não informado (SERVER NAME)."));
    const DatabaseBackend &backend = DatabaseBackend::forDatabase(database);
    backend.openSession({m_connectionName, database, param(User_Name), m_password});
    // Set only once the backend has opened the session: a throw above leaves isOpen() false. The
    // handler's installation below already needs it.
    m_backend = &backend;
    installProgressHandler();
}

void DatabaseConnection::setProgressHandler(std::function<bool()> handler)
{
    m_progress = std::move(handler);
    // An interruption left over from the previous handler must not be reported as one of the new
    // handler. On a closed connection the handler is only stored, and openSession() installs it
    // later.
    m_interrupted = false;
    if (isOpen())
        installProgressHandler();
}

void DatabaseConnection::installProgressHandler()
{
    QSqlDatabase db = sqlDatabase();
    m_progressClock.start();
    m_backend->setProgressHandler(db, m_progress ? &DatabaseConnection::progressCallback : nullptr, this);
}

int DatabaseConnection::progressCallback(void *context)
{
    auto *connection = static_cast<DatabaseConnection *>(context);
    // The database may call far more often than the windows need. With an interval of 20 ms, calls
    // at 5 and 12 ms return at once and one at 21 ms runs the handler.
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
    // Restarted after the handler, so that its own running time does not count towards the next
    // interval.
    connection->m_progressClock.start();
    if (goOn)
        return 0;
    connection->m_interrupted = true;
    return 1;
}

QString DatabaseConnection::serverQueryPlaceholder(int index) const
{
    return backend().queryPlaceholder(index);
}

std::unique_ptr<ServerQuery> DatabaseConnection::startServerQuery(const QString &text, const QVector<QVariant> &values)
{
    return backend().startQuery(*this, text, values);
}

bool DatabaseConnection::waitForServer(qintptr socket)
{
    if (!m_progress)
        return true;
    {
        // The loop ends on whichever comes first, readable data or the tick. A true result
        // therefore means only that nobody asked to stop; data may still be on its way. The block
        // destroys the notifier and the timer before the handler runs.
        QEventLoop loop;
        QSocketNotifier notifier(socket, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        tick.start(progressIntervalMs);
        // The statement is paused as on the embedded database: what runs now must not use it.
        ++progressHandlerDepth;
        loop.exec();
        --progressHandlerDepth;
    }
    return progressCallback(this) == 0;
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

void DatabaseConnection::close()
{
    // A connection closed on purpose is not a lost one: with the flag cleared, reopenIfLost()
    // leaves it closed.
    m_lost = false;
    m_password.clear();
    closeSession();
}

void DatabaseConnection::closeSession()
{
    if (!isOpen())
        return;
    m_backend = nullptr;
    {
        // The handle lives in its own block because Qt requires that no QSqlDatabase copy remains
        // when removeDatabase() is called. The false argument keeps the lookup from opening the
        // connection.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

const SqlDialect &DatabaseConnection::dialect() const
{
    return backend().dialect();
}

const RowReader &DatabaseConnection::rowReader() const
{
    return backend().rowReader();
}

const DatabaseBackend &DatabaseConnection::backend() const
{
    if (!m_backend)
        throw DatabaseError(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return *m_backend;
}

QSqlDatabase DatabaseConnection::sqlDatabase() const
{
    // Called only for its exception when the connection is closed.
    dialect();
    return QSqlDatabase::database(m_connectionName, false);
}
