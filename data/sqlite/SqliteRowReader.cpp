/*
 * Copies a query's result into a MemoryTableLoader directly from SQLite's statement handle.
 * readRows falls back to the driver's own reader when the handle cannot be used; otherwise it
 * alternates addRow and sqlite3_step until the statement ends. Each value is stored by the type
 * SQLite reports for that value, so one column may mix types.
 */
#include "data/sqlite/SqliteRowReader_p.h"

#include "data/MemoryTable_p.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sqlite3.h>

namespace {

// The SQLite statement of a query that ran on the embedded database with `columns` columns; null
// when Qt's driver does not give it.
sqlite3_stmt *statementOf(const QSqlQuery &query, int columns)
{
    // The handle comes untyped in a QVariant, so its type name is checked before the cast.
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    // addRow reads as many columns as the loader has, so the counts must agree.
    return statement && sqlite3_column_count(statement) == columns ? statement : nullptr;
}

} // namespace

const SqliteRowReader &SqliteRowReader::instance()
{
    static const SqliteRowReader reader;
    return reader;
}

// The query must have run and not yet been advanced. It should not be read further afterwards, as
// the statement moves on without the driver knowing.
std::optional<QSqlError> SqliteRowReader::readRows(QSqlQuery &query, MemoryTableLoader &loader) const
{
    sqlite3_stmt *statement = statementOf(query, loader.columnCount());
    if (!statement)
        return RowReader::throughDriver().readRows(query, loader);
    // Qt's driver reads the first row; the rest come straight from the statement.
    if (!query.next())
        return std::nullopt;
    // After next() the statement still stands on the first row, so each row is added before the
    // step to the following one.
    int step = SQLITE_ROW;
    for (; step == SQLITE_ROW; step = sqlite3_step(statement))
        addRow(loader, statement);
    // An interrupted statement ends here too; rows added before the failure stay in the loader.
    if (step != SQLITE_DONE) {
        return QSqlError(QStringLiteral("Unable to fetch row"),
                         QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement))), QSqlError::ConnectionError,
                         QString::number(step));
    }
    return std::nullopt;
}

void SqliteRowReader::addRow(MemoryTableLoader &loader, sqlite3_stmt *statement)
{
    for (int column = 0; column < loader.columnCount(); ++column) {
        // The type is asked first, because reading a value in another form may convert it.
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            loader.addNull(column);
            break;
        case SQLITE_INTEGER:
            loader.addInteger(column, sqlite3_column_int64(statement, column));
            break;
        case SQLITE_FLOAT:
            loader.addReal(column, sqlite3_column_double(statement, column));
            break;
        // The pointer holds only until the next step, and is null for an empty blob.
        case SQLITE_BLOB: {
            const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
            loader.addBlob(column, data, sqlite3_column_bytes(statement, column));
            break;
        }
        default: {
            const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
            loader.addUtf8Text(column, data, sqlite3_column_bytes(statement, column));
            break;
        }
        }
    }
    loader.endRow();
}
