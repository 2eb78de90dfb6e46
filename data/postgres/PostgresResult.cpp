#include "data/postgres/PostgresResult_p.h"

#include "data/postgres/LibPq_p.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

namespace {

const PGresult *result(const void *handle)
{
    return static_cast<const PGresult *>(handle);
}

} // namespace

PostgresResult PostgresResult::ofCurrentRow(const QSqlQuery &query)
{
    PostgresResult current;
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    // Qt names the type by libpq's typedef or by the structure behind it.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGresult*") != 0 && qstrcmp(handle.typeName(), "pg_result*") != 0))
        return current;
    const LibPq &pq = LibPq::instance();
    const auto *pgResult = *static_cast<const PGresult *const *>(handle.constData());
    if (!pq.complete() || !pgResult)
        return current;
    // A forward-only query reads one row at a time (libpq's single-row mode): its result holds only
    // the current row. Otherwise the result holds them all.
    const int rows = pq.ntuples(pgResult);
    const int row = rows == 1 ? 0 : query.at();
    if (row < 0 || row >= rows)
        return current;
    current.m_result = pgResult;
    current.m_row = row;
    return current;
}

int PostgresResult::columnCount() const
{
    return LibPq::instance().nfields(result(m_result));
}

unsigned PostgresResult::type(int column) const
{
    return LibPq::instance().ftype(result(m_result), column);
}

bool PostgresResult::isNull(int column) const
{
    return LibPq::instance().getisnull(result(m_result), m_row, column) != 0;
}

const char *PostgresResult::value(int column) const
{
    return LibPq::instance().getvalue(result(m_result), m_row, column);
}

int PostgresResult::length(int column) const
{
    return LibPq::instance().getlength(result(m_result), m_row, column);
}

PostgresResult PostgresResult::ofRow(const void *pgResult, int row)
{
    PostgresResult current;
    current.m_result = pgResult;
    current.m_row = row;
    return current;
}

const char *PostgresResult::columnName(int column) const
{
    return LibPq::instance().fname(result(m_result), column);
}
