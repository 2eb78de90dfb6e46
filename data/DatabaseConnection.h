#pragma once

#include "data/DriverMessages.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DatabaseBackend;
class RowReader;
class ServerQuery;
class SqlDialect;

// A database connection with the parameters of the original data layer: Database, User_Name,
// Password and extra parameters such as "DEFAULT COMPANY" (names compared without case).
//
// Database "sqlite:PATH" opens the embedded plant database: an in-memory main database with the
// plant file attached read-only under the five plant schema names and a private in-memory NORTA
// schema holding the key list and the session context, so two connections never share key lists
// or company. Database "postgresql://host[:port]/database" opens a PostgreSQL server through Qt's
// QPSQL driver, as User_Name with Password; the session gets its own key-list table. Any other
// Database is an Oracle connect identifier, opened through Qt's OCI driver. Each database's opening
// lives in its folder under data/ (DatabaseBackend_p.h), chosen by the scheme of Database.
//
// Changing a parameter of an open connection closes it first. The password is no parameter once the
// connection has been opened with it; a server connection keeps it in memory alone, until it is
// closed, so that a session the server lost can be opened again (reopenIfLost).
class DatabaseConnection : public QObject
{
    Q_OBJECT

public:
    static inline const QString Database = QStringLiteral("Database");
    static inline const QString User_Name = QStringLiteral("User_Name");
    static inline const QString Password = QStringLiteral("Password");
    static inline const QString DefaultCompany = QStringLiteral("DEFAULT COMPANY");
    // How long opening a server connection may take before it fails.
    static constexpr int serverConnectTimeoutSeconds = 5;

    explicit DatabaseConnection(const QString &objectName, QObject *parent = nullptr);
    ~DatabaseConnection() override;

    QString param(const QString &name) const;
    bool hasParam(const QString &name) const;
    void setParam(const QString &name, const QString &value);
    void removeParam(const QString &name);
    QStringList paramNames() const;
    // Replaces every parameter with those of the other connection.
    void copyParamsFrom(const DatabaseConnection &other);

    // Runs before opening (may change parameters) and after a successful opening (the after-connect
    // steps). An error of the after-connect handler closes the connection again and propagates.
    void setBeforeConnect(std::function<void()> handler) { m_beforeConnect = std::move(handler); }
    void setAfterConnect(std::function<void()> handler) { m_afterConnect = std::move(handler); }

    // Throws R13Error (clear Portuguese message) or DatabaseError (the driver's message).
    void open();
    void close();
    bool isOpen() const { return m_backend != nullptr; }

    // At the start of a user's action, never in the middle of one (the session's key list and
    // company would be lost with it): when the server has lost the session (stopped, restarted, the
    // session ended), opens a new one with the same parameters and runs the after-connect steps
    // again. True when it did; false when the session is alive or the connection was never opened.
    // Throws what open() throws when the server still cannot be reached; the next call tries again.
    bool reopenIfLost();
    // True while the after-connect steps run for a session opened again by reopenIfLost: they then
    // restore the lost session's state (the company in force) instead of starting afresh.
    bool isReopening() const { return m_reopening; }

    // The dialect of the open connection; throws DatabaseError when the connection is closed.
    const SqlDialect &dialect() const;
    // How a statement's whole result is read on the open connection (SqlStatement::open); throws
    // DatabaseError when the connection is closed.
    const RowReader &rowReader() const;
    // The Qt connection; throws DatabaseError when the connection is closed.
    QSqlDatabase sqlDatabase() const;
    // The mark of parameter `index` in a statement for startServerQuery(); empty when the database's
    // statements all go through Qt's driver. Throws DatabaseError when the connection is closed.
    QString serverQueryPlaceholder(int index) const;
    // Sends a statement through the server's own client (DatabaseBackend::startQuery); null when it
    // must go through Qt's driver.
    std::unique_ptr<ServerQuery> startServerQuery(const QString &text, const QVector<QVariant> &values);
    // For a server's statement running on the user's thread: waits until the socket has data to
    // read. With a progress handler set, the windows answer meanwhile (events run on a nested loop
    // that a socket notifier ends) and the handler is called about every progressIntervalMs; false
    // when it asked to stop the statement (takeInterruption() then answers true once). Without a
    // handler it returns at once, true: the client's own reading then waits.
    bool waitForServer(qintptr socket);
    bool hasProgressHandler() const { return bool(m_progress); }

    // The unique Qt connection name of this object.
    QString connectionName() const { return m_connectionName; }

    // While a handler is set, a statement executing on the embedded database calls it about every
    // progressIntervalMs milliseconds (a server's statements do not), so that a caller on the user's
    // thread can keep its windows answering during a long statement. The handler must not use this
    // connection. Returning false interrupts the statement, which then fails with
    // StatementInterrupted. An empty handler removes it.
    void setProgressHandler(std::function<bool()> handler);
    static constexpr int progressIntervalMs = 20;
    // True once, after the progress handler interrupted a statement.
    bool takeInterruption();
    // True while a progress handler runs, that is while events run from inside a statement: code
    // that waits for that statement to end (a nested wait for the report it feeds) must not run
    // then, and nothing may use the connection whose statement is paused.
    static bool insideProgressHandler();
    // Throws R13Error while a progress handler runs: what the host asks of the library then (a
    // call through an export from one of its own events) would use a connection whose statement
    // is paused.
    static void requireNoStatementPaused();

private:
    const DatabaseBackend &backend() const;
    void openSession();
    void closeSession();
    void runAfterConnect();
    bool sessionAnswers() const;
    void installProgressHandler();
    static int progressCallback(void *connection);

    DriverMessages::Holder m_driverMessages; // the driver's English stays out of the user's sight
    QString m_connectionName;
    QMap<QString, QPair<QString, QString>> m_params; // upper-cased name -> (name, value)
    const DatabaseBackend *m_backend = nullptr; // the database of the open session
    QString m_password; // while opening; kept afterwards only for a server session (see above)
    bool m_lost = false; // the server lost the session and opening it again has failed so far
    bool m_reopening = false;
    std::function<void()> m_beforeConnect;
    std::function<void()> m_afterConnect;
    std::function<bool()> m_progress;
    QElapsedTimer m_progressClock;
    bool m_interrupted = false;
};
