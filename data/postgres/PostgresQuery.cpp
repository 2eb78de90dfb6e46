/*
 * Runs one statement on an already open libpq session and hands its rows out one at a time.
 * start() sends the text and reads the first result ahead into m_pending, so the columns are known
 * before next() is called; next() then takes that result, or waits for another, and keeps a row in
 * m_current for addRow(). libpq accepts no new command until PQgetResult has answered null, so the
 * normal end, stop() and fail() each read to that null and set m_ended, which tells the destructor
 * that nothing is left to stop.
 */
#include "data/postgres/PostgresQuery_p.h"

#include "data/DatabaseConnection.h"
#include "data/MemoryTable_p.h"
#include "data/R13Error.h"
#include "data/SqlDialect.h"
#include "data/postgres/LibPq_p.h"
#include "data/postgres/PostgresResult_p.h"
#include "data/postgres/PostgresRowReader_p.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>

namespace {

const LibPq &pq()
{
    return LibPq::instance();
}

// A value as libpq takes a parameter: its text, the server reading it by the type its placeholder
// is cast to.
QByteArray parameterText(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Double:
        // Seventeen significant digits bring a double back exactly: 0.1 goes out as
        // 0.10000000000000001.
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::Bool:
        return value.toBool() ? "1" : "0";
    default:
        return value.toString().toUtf8();
    }
}

QSqlError errorOf(const pg_result *result, pg_conn *session)
{
    // Without a result, as when the send itself failed, the session holds the message and there is
    // no SQLSTATE.
    const QString text = QString::fromUtf8(result ? pq().resultErrorMessage(result) : pq().errorMessage(session));
    const char *state = result ? pq().resultErrorField(result, LibPq::diagSqlState) : nullptr;
    return QSqlError(QString(), text.trimmed(), QSqlError::StatementError,
                     state ? QString::fromLatin1(state) : QString());
}

} // namespace

std::unique_ptr<PostgresQuery> PostgresQuery::start(DatabaseConnection &connection, pg_conn *session,
                                                    const QString &text, const QVector<QVariant> &values)
{
    // An open transaction block is not idle either, so it also gives null; nothing has been sent
    // at this point.
    if (!pq().complete() || !session || pq().status(session) != LibPq::ConnectionOk ||
        pq().transactionStatus(session) != LibPq::TransactionIdle)
        return nullptr;
    // texts owns the bytes that pointers borrows, so it must live until the send. libpq takes a
    // null pointer as SQL NULL, while an empty text is a pointer to zero characters.
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers;
    texts.reserve(size_t(values.size()));
    for (const QVariant &value : values) {
        texts.push_back(value.isNull() ? QByteArray() : parameterText(value));
        pointers.push_back(value.isNull() ? nullptr : texts.back().constData());
    }
    const QByteArray statement = text.toUtf8();
    std::unique_ptr<PostgresQuery> query(new PostgresQuery(connection, session));
    // No types, lengths or formats are given: the parameters are text, and the final 0 asks for
    // text results, the form PostgresRowReader parses.
    if (!pq().sendQueryParams(session, statement.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                              nullptr, 0))
        query->fail(nullptr);
    // libpq accepts this mode only between the send and the first PQgetResult.
    pq().setSingleRowMode(session);
    // The first result gives the columns, also when there is no row.
    query->m_pending = query->nextResult();
    const pg_result *first = query->m_pending;
    const int status = first ? pq().resultStatus(first) : LibPq::FatalError;
    if (status != LibPq::SingleTuple && status != LibPq::TuplesOk && status != LibPq::CommandOk)
        query->fail(first);
    for (int column = 0; column < pq().nfields(first); ++column)
        query->m_record.append(QSqlField(QString::fromUtf8(pq().fname(first, column))));
    return query;
}

PostgresQuery::PostgresQuery(DatabaseConnection &connection, pg_conn *session)
    : m_connection(connection), m_session(session)
{}

PostgresQuery::~PostgresQuery()
{
    if (!m_ended)
        stop();
    setCurrent(nullptr);
}

void PostgresQuery::setCurrent(pg_result *result)
{
    if (m_current)
        pq().clear(m_current);
    m_current = result;
}

pg_result *PostgresQuery::nextResult()
{
    if (!m_connection.hasProgressHandler())
        return pq().getResult(m_session); // nothing to answer meanwhile: libpq waits
    const int socket = pq().socket(m_session);
    // PQisBusy changes only as PQconsumeInput feeds it, so each wait on the socket is followed by
    // a read. Once it is false, PQgetResult does not block.
    while (pq().isBusy(m_session)) {
        if (!m_connection.waitForServer(socket)) {
            stop();
            m_connection.takeInterruption();
            throw StatementInterrupted();
        }
        if (!pq().consumeInput(m_session))
            break; // the session is lost: libpq's next result says so
    }
    return pq().getResult(m_session);
}

void PostgresQuery::stop()
{
    m_ended = true;
    if (pq().isBusy(m_session)) {
        if (PGcancel *cancel = pq().getCancel(m_session)) {
            char error[256];
            pq().cancel(cancel, error, int(sizeof error)); // an answer that came first ends it as well
            pq().freeCancel(cancel);
        }
    }
    if (m_pending) {
        pq().clear(m_pending);
        m_pending = nullptr;
    }
    // What the server sent before it took the cancel, then its answer: read and dropped.
    while (pg_result *result = pq().getResult(m_session))
        pq().clear(result);
}

void PostgresQuery::fail(const pg_result *result)
{
    // Built first: the message may lie in m_pending, which is cleared just below, and later calls
    // can replace the session's own.
    const QSqlError error = errorOf(result, m_session);
    m_ended = true;
    if (m_pending) {
        pq().clear(m_pending);
        m_pending = nullptr;
    }
    while (pg_result *rest = pq().getResult(m_session))
        pq().clear(rest);
    throw DatabaseError(m_connection.dialect().errorMessage(error));
}

bool PostgresQuery::next()
{
    // Frees the previous row, so pointers into its values end here.
    setCurrent(nullptr);
    if (m_ended)
        return false;
    pg_result *result = m_pending ? std::exchange(m_pending, nullptr) : nextResult();
    const int status = result ? pq().resultStatus(result) : LibPq::FatalError;
    if (status == LibPq::SingleTuple) {
        setCurrent(result);
        return true;
    }
    if (status != LibPq::TuplesOk && status != LibPq::CommandOk) {
        // m_pending is already empty, so fail() would not free this result: m_current takes it,
        // and the destructor clears it after the throw.
        setCurrent(result);
        fail(result);
    }
    pq().clear(result);
    // The statement's end: libpq answers null once nothing more comes.
    while (pg_result *rest = nextResult()) {
        const int restStatus = pq().resultStatus(rest);
        if (restStatus == LibPq::FatalError) {
            setCurrent(rest);
            fail(rest);
        }
        pq().clear(rest);
    }
    m_ended = true;
    return false;
}

void PostgresQuery::addRow(MemoryTableLoader &loader) const
{
    // Index 0, as a single-row result holds just one row; call this only after next() has returned
    // true.
    const PostgresResult row = PostgresResult::ofRow(m_current, 0);
    PostgresRowReader::addRow(loader, row, [&row](int column) { return PostgresRowReader::valueOf(row, column); });
}

void PostgresQuery::addRow(MemoryTableAppender &appender) const
{
    const PostgresResult row = PostgresResult::ofRow(m_current, 0);
    appender.addRow([&row](int column) { return PostgresRowReader::valueOf(row, column); });
}
