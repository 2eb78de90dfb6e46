#include "data/postgres/PostgresRowReader_p.h"

#include "data/MemoryTable_p.h"
#include "data/postgres/PostgresResult_p.h"

#include <QSqlQuery>

#include <cctype>
#include <charconv>

const PostgresRowReader &PostgresRowReader::instance()
{
    static const PostgresRowReader reader;
    return reader;
}

std::optional<QSqlError> PostgresRowReader::readRows(QSqlQuery &query, MemoryTableLoader &loader) const
{
    while (query.next()) {
        const PostgresResult result = PostgresResult::ofCurrentRow(query);
        if (result.isValid() && result.columnCount() == loader.columnCount())
            addRow(loader, query, result);
        else
            loader.addRow(query);
    }
    return std::nullopt;
}

void PostgresRowReader::addRow(MemoryTableLoader &loader, const QSqlQuery &query, const PostgresResult &result)
{
    for (int column = 0; column < loader.columnCount(); ++column) {
        if (result.isNull(column)) {
            loader.addNull(column);
            continue;
        }
        const char *text = result.value(column);
        const int size = result.length(column);
        bool read = true;
        switch (result.type(column)) {
        case PostgresResult::Bool:
            loader.addInteger(column, text[0] == 't' ? 1 : 0);
            break;
        case PostgresResult::Int2:
        case PostgresResult::Int4:
        case PostgresResult::Int8: {
            qint64 number = 0;
            read = std::from_chars(text, text + size, number) == std::from_chars_result{text + size, std::errc()};
            if (read)
                loader.addInteger(column, number);
            break;
        }
        case PostgresResult::Float4:
        case PostgresResult::Float8:
        case PostgresResult::Numeric: {
            // Digits only: Qt's driver gives NaN and the infinities by their names.
            double number = 0;
            read = size > 0 && std::isdigit(static_cast<unsigned char>(text[size - 1])) &&
                   std::from_chars(text, text + size, number) == std::from_chars_result{text + size, std::errc()};
            if (read)
                loader.addReal(column, number);
            break;
        }
        case PostgresResult::Text:
        case PostgresResult::Varchar:
        case PostgresResult::Bpchar:
            loader.addUtf8Text(column, text, size);
            break;
        case PostgresResult::Date:
        case PostgresResult::Timestamp: {
            qint64 encoded = 0;
            read = parseDateTimeText(text, size, &encoded);
            if (read)
                loader.addDateTime(column, encoded);
            break;
        }
        default:
            read = false;
        }
        if (!read) // another type, a fraction of a second, a year before Christ: as Qt's driver gives it
            loader.addValue(column, query.value(column));
    }
    loader.endRow();
}
