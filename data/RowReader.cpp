/*
 * Reads a result by stepping the query and handing each row to the loader.
 */
#include "data/RowReader_p.h"

#include "data/MemoryTable_p.h"

#include <QSqlQuery>

namespace {

class DriverRowReader : public RowReader
{
public:
    std::optional<QSqlError> readRows(QSqlQuery &query, MemoryTableLoader &loader) const override
    {
        while (query.next())
            loader.addRow(query);
        // next() is also false on failure, which remains in query.lastError().
        return std::nullopt;
    }
};

} // namespace

const RowReader &RowReader::throughDriver()
{
    static const DriverRowReader reader;
    return reader;
}
