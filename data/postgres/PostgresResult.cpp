#include "data/postgres/PostgresResult_p.h"

#include <QLibrary>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

namespace {

struct PGresult;

// libpq's functions the reading needs, found in the libpq that Qt's driver loaded.
struct LibPq
{
    int (*ntuples)(const PGresult *) = nullptr;
    int (*nfields)(const PGresult *) = nullptr;
    unsigned (*ftype)(const PGresult *, int) = nullptr;
    int (*getisnull)(const PGresult *, int, int) = nullptr;
    char *(*getvalue)(const PGresult *, int, int) = nullptr;
    int (*getlength)(const PGresult *, int, int) = nullptr;

    bool complete() const { return ntuples && nfields && ftype && getisnull && getvalue && getlength; }

    static const LibPq &instance()
    {
        static const LibPq functions = load();
        return functions;
    }

private:
    static LibPq load()
    {
#ifdef Q_OS_WIN
        QLibrary library(QStringLiteral("libpq"));
#else
        QLibrary library(QStringLiteral("pq"), 5);
#endif
        LibPq f;
        if (!library.load())
            return f;
        // The library stays loaded: Qt's driver holds it as well, and the functions are kept.
        f.ntuples = reinterpret_cast<decltype(f.ntuples)>(library.resolve("PQntuples"));
        f.nfields = reinterpret_cast<decltype(f.nfields)>(library.resolve("PQnfields"));
        f.ftype = reinterpret_cast<decltype(f.ftype)>(library.resolve("PQftype"));
        f.getisnull = reinterpret_cast<decltype(f.getisnull)>(library.resolve("PQgetisnull"));
        f.getvalue = reinterpret_cast<decltype(f.getvalue)>(library.resolve("PQgetvalue"));
        f.getlength = reinterpret_cast<decltype(f.getlength)>(library.resolve("PQgetlength"));
        return f.complete() ? f : LibPq();
    }
};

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
