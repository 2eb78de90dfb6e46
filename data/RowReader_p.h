#pragma once

// How a statement's whole result reaches the in-memory table: used by SqlStatement, implemented
// by the databases that can read their client's own result (sqlite/, postgres/).

#include <QSqlError>
#include <optional>

class QSqlQuery;
struct MemoryTableLoader;

// Reads the rows of a query that has just run into a loader. A database whose client result the
// program can reach reads the values from it, without a QVariant per value, as Qt's driver would
// give them; the others read through Qt's driver.
class RowReader
{
public:
    virtual ~RowReader() = default;

    // Reads every row of the query (positioned before its first row) into the loader. Returns the
    // database's error when a row could not be read, which ends the reading; an error that Qt's
    // driver keeps is left in query.lastError().
    virtual std::optional<QSqlError> readRows(QSqlQuery &query, MemoryTableLoader &loader) const = 0;

    // Through Qt's driver, a QVariant per value: the reader of a database without one of its own,
    // and of a result a database's reader cannot reach.
    static const RowReader &throughDriver();
};
