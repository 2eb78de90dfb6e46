#pragma once

// The PostgreSQL server's row reader; used by its backend and its tests.

#include "data/RowReader_p.h"

#include <QVariant>

#include <functional>

class PostgresResult;

// Qt's driver reads the rows one by one; each row's values are read from libpq's result of that
// row where it can be found, else through the driver.
class PostgresRowReader : public RowReader
{
public:
    static const PostgresRowReader &instance();

    std::optional<QSqlError> readRows(QSqlQuery &query, MemoryTableLoader &loader) const override;

    // A row of libpq's result, read as Qt's driver reads it (numbers of double precision): whole
    // numbers, decimals, texts, dates and date-times to the second. Values of any other form are
    // taken from `otherValue` (the query's, or valueOf()).
    static void addRow(MemoryTableLoader &loader, const PostgresResult &result,
                       const std::function<QVariant(int column)> &otherValue);
    // A value of libpq's result as a QVariant of the kind Qt's driver gives, except that a date or a
    // date-time to the second is its text 'YYYY-MM-DD[ HH:MM:SS]', which the tables read directly.
    static QVariant valueOf(const PostgresResult &result, int column);
};
