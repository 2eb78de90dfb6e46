#pragma once

// The embedded database's row reader; used by its backend and its tests.

#include "data/RowReader_p.h"

struct sqlite3_stmt;

// A statement's rows after the first read from SQLite's statement itself (Qt's driver reads the
// first): the month's list is spared a QVariant per value, and each text is looked up by its UTF-8
// bytes in its column's dictionary.
class SqliteRowReader : public RowReader
{
public:
    static const SqliteRowReader &instance();

    std::optional<QSqlError> readRows(QSqlQuery &query, MemoryTableLoader &loader) const override;

    // The statement's current row, read as Qt's driver reads it (numbers of double precision).
    static void addRow(MemoryTableLoader &loader, sqlite3_stmt *statement);
};
