#pragma once

// The PostgreSQL server's row reader; used by its backend and its tests.

#include "data/RowReader_p.h"

class PostgresResult;

// Qt's driver reads the rows one by one; each row's values are read from libpq's result of that
// row where it can be found, else through the driver.
class PostgresRowReader : public RowReader
{
public:
    static const PostgresRowReader &instance();

    std::optional<QSqlError> readRows(QSqlQuery &query, MemoryTableLoader &loader) const override;

    // The query's current row, read from libpq's result as Qt's driver reads it (numbers of double
    // precision): whole numbers, decimals, texts, dates and date-times to the second. Values of any
    // other form are taken from the query.
    static void addRow(MemoryTableLoader &loader, const QSqlQuery &query, const PostgresResult &result);
};
