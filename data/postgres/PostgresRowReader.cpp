/*
 * Turns the text values of PostgreSQL rows into typed table cells, mostly without a QVariant in
 * between. readRows() steps a Qt query and, where libpq's result can be reached, passes each row
 * to addRow(), which picks a parser by column type and gives the loader exactly one value per
 * column. A text its parser does not take whole goes to the otherValue callback, which is the
 * query's value here and can be valueOf() for rows held as plain libpq results.
 */
#include "data/postgres/PostgresRowReader_p.h"

#include "data/MemoryTable_p.h"
#include "data/postgres/PostgresResult_p.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>
#include <limits>

#include <cctype>
#include <charconv>

// One reader, made on the first call and shared; C++ makes that initialisation thread-safe.
const PostgresRowReader &PostgresRowReader::instance()
{
    static const PostgresRowReader reader;
    return reader;
}

std::optional<QSqlError> PostgresRowReader::readRows(QSqlQuery &query, MemoryTableLoader &loader) const
{
    while (query.next()) {
        const PostgresResult result = PostgresResult::ofCurrentRow(query);
        // Columns are matched by position, so a result whose count differs from the loader's is
        // not read directly; the loader then takes the row through Qt.
        if (result.isValid() && result.columnCount() == loader.columnCount())
            addRow(loader, result, [&query](int column) { return query.value(column); });
        else
            loader.addRow(query);
    }
    return std::nullopt;
}

void PostgresRowReader::addRow(MemoryTableLoader &loader, const PostgresResult &result,
                               const std::function<QVariant(int column)> &otherValue)
{
    for (int column = 0; column < loader.columnCount(); ++column) {
        // NULL must be asked for first: PQgetvalue gives an empty text for it, the same as for an
        // empty string.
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
            // The parse must end exactly at the text's end without an error, so a number beyond 64
            // bits or with trailing characters goes to otherValue.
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
            loader.addValue(column, otherValue(column));
    }
    loader.endRow();
}

QVariant PostgresRowReader::valueOf(const PostgresResult &result, int column)
{
    if (result.isNull(column))
        return QVariant();
    const char *text = result.value(column);
    const int size = result.length(column);
    // Borrows libpq's buffer without copying; the strings returned below are copies made from it,
    // so they outlive the result.
    const QByteArray bytes = QByteArray::fromRawData(text, size);
    bool ok = false;
    switch (result.type(column)) {
    case PostgresResult::Bool:
        return text[0] == 't';
    case PostgresResult::Int2:
    case PostgresResult::Int4:
    case PostgresResult::Int8: {
        const qlonglong number = bytes.toLongLong(&ok);
        return ok ? QVariant(number) : QVariant(QString::fromUtf8(bytes));
    }
    case PostgresResult::Float4:
    case PostgresResult::Float8:
    case PostgresResult::Numeric: {
        if (bytes == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (bytes == "Infinity" || bytes == "-Infinity")
            return bytes.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                         : std::numeric_limits<double>::infinity();
        // A text beyond the range of a double, such as a numeric with 400 digits before the point,
        // keeps its digits as a string.
        const double number = bytes.toDouble(&ok);
        return ok ? QVariant(number) : QVariant(QString::fromUtf8(bytes));
    }
    case PostgresResult::Date:
    case PostgresResult::Timestamp: {
        qint64 encoded = 0;
        if (parseDateTimeText(text, size, &encoded))
            return QString::fromLatin1(bytes);
        // A fraction of a second; a year before Christ stays its text.
        const QDateTime value =
            QDateTime::fromString(QString::fromLatin1(bytes).replace(u' ', u'T'), Qt::ISODateWithMs);
        // 2024-05-06 07:08:09.250 gets a T for its space and becomes a QDateTime; 0044-03-15 BC is
        // no ISO form and stays text.
        return value.isValid() ? QVariant(value) : QVariant(QString::fromLatin1(bytes));
    }
    default:
        return QString::fromUtf8(bytes);
    }
}
