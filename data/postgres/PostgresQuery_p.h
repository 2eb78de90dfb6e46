#pragma once

// A statement on a PostgreSQL server through libpq's asynchronous interface, on the session's own
// connection (the one Qt's driver opened); used by the server's backend.

#include "data/ServerQuery_p.h"

#include <QVariant>
#include <QVector>

#include <memory>

class DatabaseConnection;
struct pg_conn;
struct pg_result;

// Sent with PQsendQueryParams and read in libpq's single-row mode: each row is a result of its own,
// read as soon as it has arrived (PQconsumeInput, PQisBusy, PQgetResult), so that the session's
// other state (its key list, role and company) is the statement's, and nothing waits on the
// network while the windows have events. A stop (the progress handler's answer, or the object
// destroyed before the last row) sends the server a cancel request (PQcancel) and reads away what
// the server still sends until it answers the cancel.
class PostgresQuery : public ServerQuery
{
public:
    // Null when the session is busy with a statement of Qt's driver, or libpq's functions are not
    // there. Throws DatabaseError when the statement cannot be sent or fails before its first row.
    static std::unique_ptr<PostgresQuery> start(DatabaseConnection &connection, pg_conn *session, const QString &text,
                                                const QVector<QVariant> &values);
    ~PostgresQuery() override;

    QSqlRecord record() const override { return m_record; }
    bool next() override;
    void addRow(MemoryTableLoader &loader) const override;
    void addRow(MemoryTableAppender &appender) const override;

private:
    PostgresQuery(DatabaseConnection &connection, pg_conn *session);
    // The next result, the windows answering while it comes; null once the statement has ended.
    pg_result *nextResult();
    // Cancels the statement and reads away what remains of it.
    void stop();
    [[noreturn]] void fail(const pg_result *result);
    void setCurrent(pg_result *result);

    DatabaseConnection &m_connection;
    pg_conn *m_session;
    pg_result *m_current = nullptr; // the current row's result
    pg_result *m_pending = nullptr; // a result read ahead (the first one, which gives the columns)
    QSqlRecord m_record;
    bool m_ended = false;
};
