#include "data/DatabaseBackend_p.h"

#include "data/RowReader_p.h"
#include "data/oracle/OracleBackend_p.h"
#include "data/postgres/PostgresBackend_p.h"
#include "data/sqlite/SqliteBackend_p.h"

#include <iterator>

const DatabaseBackend &DatabaseBackend::forDatabase(const QString &database)
{
    // The backends by their schemes, in the order they are tried. Oracle, the plant's own server,
    // takes every name the others do not: a connect identifier has no scheme.
    static const DatabaseBackend *const backends[] = {&sqliteBackend(), &postgresBackend()};
    for (const DatabaseBackend *backend : backends) {
        if (backend->selects(database))
            return *backend;
    }
    return oracleBackend();
}

const RowReader &DatabaseBackend::rowReader() const
{
    return RowReader::throughDriver();
}

void DatabaseBackend::setProgressHandler(QSqlDatabase &, int (*)(void *), void *) const
{}
