#pragma once

#include <QtGlobal>

class QSqlQuery;

// The libpq result that holds a query's current row on a PostgreSQL server, read without Qt's
// driver making a QVariant of each value. libpq is the library Qt's driver loaded: its few functions
// are looked up by name once, so that the module does not need libpq where no server is used.
class PostgresResult
{
public:
    // libpq's type numbers of the columns read here.
    enum Type : unsigned {
        Bool = 16,
        Int8 = 20,
        Int2 = 21,
        Int4 = 23,
        Text = 25,
        Float4 = 700,
        Float8 = 701,
        Bpchar = 1042,
        Varchar = 1043,
        Date = 1082,
        Timestamp = 1114,
        Numeric = 1700,
    };

    // The result of the query's current row; not valid on another database, or where libpq's
    // functions cannot be found.
    static PostgresResult ofCurrentRow(const QSqlQuery &query);
    // A row of a libpq result (PGresult) the module holds itself.
    static PostgresResult ofRow(const void *pgResult, int row);

    bool isValid() const { return m_result != nullptr; }
    int columnCount() const;
    const char *columnName(int column) const;
    unsigned type(int column) const;
    bool isNull(int column) const;
    const char *value(int column) const;
    int length(int column) const;

private:
    const void *m_result = nullptr;
    int m_row = 0;
};
