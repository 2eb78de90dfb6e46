/*
 * Turns the rows of a query into the typed columns of an in-memory table. Each value is first kept
 * in its column's builder as a kind and a 64-bit cell, with texts and blobs in lists beside them.
 * Once the rows are in, finish() decides each column's type, converts the builder into the field's
 * storage and opens the table for browsing. It empties the builders on the way, so a loader serves
 * one load.
 */
#include "data/MemoryTable_p.h"

#include "compat/QtCompat.h"
#include "data/R13Error.h"
#include "data/SqlDialect.h"

#include <QSqlField>
#include <QSqlQuery>

#include <bit>
#include <cmath>

namespace {

bool isNumericType(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isWholeType(QMetaType::Type type)
{
    return isNumericType(type) && type != QMetaType::Double && type != QMetaType::Float;
}

} // namespace

// The same list must be passed on every call, since the indexes kept here point into it. The texts
// A, A, B, A give 0, 0, 1, 0: the second is answered by m_last, the fourth by the hash.
quint32 TextDictionary::cellOf(std::vector<QString> &texts, const QString &text)
{
    if (!texts.empty() && texts[m_last] == text)
        return m_last;
    const auto found = m_index.constFind(text);
    if (found != m_index.constEnd()) {
        m_last = found.value();
    } else {
        m_last = quint32(texts.size());
        texts.push_back(text);
        m_index.insert(text, m_last);
    }
    return m_last;
}

quint32 TextDictionary::cellOfUtf8(std::vector<QString> &texts, const char *data, int size)
{
    const QByteArray text = QByteArray::fromRawData(data, size); // no copy while it is only looked up
    // An empty first text equals the initial m_lastUtf8, so the list is tested too; otherwise
    // index 0 would be given with nothing stored under it.
    if (!texts.empty() && m_lastUtf8 == text)
        return m_last;
    const auto found = m_utf8Index.constFind(text);
    if (found != m_utf8Index.constEnd()) {
        m_last = found.value();
        // Takes the key held by the hash, because `text` only points into the caller's buffer.
        m_lastUtf8 = found.key();
    } else {
        m_last = quint32(texts.size());
        texts.push_back(QString::fromUtf8(data, size));
        // A real copy of the bytes: as a key it must outlive the caller's buffer.
        m_lastUtf8 = QByteArray(data, size);
        m_utf8Index.insert(m_lastUtf8, m_last);
    }
    return m_last;
}

// The scale is tested first: precision 10 with scale 2 gives Float, precision 8 with scale 0
// Integer. What fits neither range, such as precision 12 with scale 0 or a negative precision,
// falls to the driver's type: Integer for LongLong, Float for Double.
FieldType declaredFieldType(QMetaType::Type type, int precision, int scale)
{
    switch (type) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        break;
    }
    if (!isNumericType(type))
        return FieldType::Text;
    if (scale >= 1 && scale <= 38 && precision >= 0 && precision <= 38)
        return FieldType::Float;
    if (scale == 0 && precision >= 0 && precision <= 8)
        return FieldType::Integer;
    return isWholeType(type) ? FieldType::Integer : FieldType::Float;
}

MemoryTableLoader::MemoryTableLoader(MemoryTable &table, const QSqlRecord &record, const SqlDialect &dialect)
    : m_table(table), m_record(record), m_dialect(dialect), m_typesFromValues(dialect.typesFromValues()),
      m_builders(size_t(record.count()))
{
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        const auto type = QMetaType::Type(QtCompat::fieldTypeId(field));
        // Where types come from the values, this is just the fallback decide() uses for a column
        // without any value.
        m_builders[size_t(i)].declared = m_typesFromValues ? (isWholeType(type)               ? FieldType::Integer
                                                              : isNumericType(type)           ? FieldType::Float
                                                              : type == QMetaType::QByteArray ? FieldType::Blob
                                                                                              : FieldType::Text)
                                                           : declaredFieldType(type, field.length(), field.precision());
    }
}

void MemoryTableLoader::addRow(const QSqlQuery &query)
{
    for (size_t i = 0; i < m_builders.size(); ++i)
        addValue(m_builders[i], query.value(int(i)));
    endRow();
}

void MemoryTableLoader::addValue(Builder &builder, const QVariant &value)
{
    // A null still takes a cell, so that kinds and cells stay the same length and both are indexed
    // by row.
    if (value.isNull()) {
        builder.kinds.push_back(RawNull);
        builder.cells.push_back(0);
        return;
    }
    switch (value.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        builder.kinds.push_back(RawInteger);
        builder.cells.push_back(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        builder.kinds.push_back(RawReal);
        // Keeps the bits of the double, not a rounded number; rawValue() and convert() cast them
        // back unchanged.
        builder.cells.push_back(std::bit_cast<qint64>(value.toDouble()));
        break;
    case QMetaType::QByteArray:
        builder.kinds.push_back(RawBlob);
        // The size before the append is the position the new blob gets.
        builder.cells.push_back(qint64(builder.blobs.size()));
        builder.blobs.push_back(value.toByteArray());
        break;
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // A date the driver could not read (a year before Christ) has no day to count from: null.
        const QDateTime dateTime = value.toDateTime();
        builder.kinds.push_back(dateTime.isValid() ? RawDateTime : RawNull);
        builder.cells.push_back(dateTime.isValid() ? encodeDateTime(dateTime) : 0);
        break;
    }
    // Any other type, a time of day included, is kept as its text.
    default:
        builder.kinds.push_back(RawText);
        builder.cells.push_back(builder.textIndex.cellOf(builder.texts, value.toString()));
        break;
    }
}

// The order of the tests is the precedence. A blob outweighs everything; texts or date-times mixed
// with numbers give Text, as do texts mixed with date-times; whole numbers mixed with reals give
// Float. So 1, 2.5 and null make a Float column, while 1 and 'x' make a Text one.
FieldType MemoryTableLoader::decide(const Builder &builder) const
{
    if (!m_typesFromValues)
        return builder.declared;
    // One flag per Raw kind, indexed by its value; a new kind needs a larger array.
    bool seen[6] = {};
    for (const quint8 kind : builder.kinds)
        seen[kind] = true;
    if (seen[RawBlob])
        return FieldType::Blob;
    if (seen[RawText]) {
        if (seen[RawInteger] || seen[RawReal] || seen[RawDateTime])
            return FieldType::Text;
        qint64 ignored = 0;
        // Checks the distinct texts, not the rows, and a single one that is no date-time keeps the
        // column Text.
        for (const QString &text : builder.texts) {
            if (!parseDateTimeText(text, &ignored))
                return FieldType::Text;
        }
        return FieldType::DateTime;
    }
    if (seen[RawDateTime])
        return seen[RawInteger] || seen[RawReal] ? FieldType::Text : FieldType::DateTime;
    if (seen[RawReal])
        return FieldType::Float;
    if (seen[RawInteger])
        return FieldType::Integer;
    return builder.declared; // no value at all
}

QVariant MemoryTableLoader::rawValue(const Builder &builder, size_t row)
{
    const qint64 cell = builder.cells[row];
    switch (builder.kinds[row]) {
    case RawInteger:
        return qlonglong(cell);
    case RawReal:
        return std::bit_cast<double>(cell);
    case RawText:
        return builder.texts[size_t(cell)];
    case RawBlob:
        return builder.blobs[size_t(cell)];
    case RawDateTime:
        return decodeDateTime(cell);
    default:
        return QVariant();
    }
}

// Moves out of the builder what already has the column's form and converts the rest row by row.
void MemoryTableLoader::convert(Builder &builder, FieldType type, ColumnData &column, const QString &fieldName)
{
    const size_t rows = builder.kinds.size();
    column.nulls.assign(rows, false);
    for (size_t row = 0; row < rows; ++row)
        column.nulls[row] = builder.kinds[row] == RawNull;

    bool sameKind = true; // every value already has the column's raw form
    const quint8 native = type == FieldType::Integer ? RawInteger
                          : type == FieldType::Float ? RawReal
                          : type == FieldType::Text  ? RawText
                          : type == FieldType::Blob  ? RawBlob
                                                     : RawDateTime;
    // Nulls fit any type, so a column of nulls alone takes the direct path whatever its type.
    for (const quint8 kind : builder.kinds)
        sameKind = sameKind && (kind == RawNull || kind == native);

    if (sameKind && type == FieldType::Float) {
        column.reals.resize(rows);
        for (size_t row = 0; row < rows; ++row)
            column.reals[row] = column.nulls[row] ? 0.0 : std::bit_cast<double>(builder.cells[row]);
    } else if (sameKind && type == FieldType::Blob) {
        column.blobs.resize(rows);
        for (size_t row = 0; row < rows; ++row) {
            // Each blob belongs to exactly one row, so it can be moved rather than copied.
            if (!column.nulls[row])
                column.blobs[row] = std::move(builder.blobs[size_t(builder.cells[row])]);
        }
    } else if (sameKind) {
        // Integer, DateTime and Text cells are already in final form. The texts move along in the
        // same order, which keeps the indexes in Text cells valid.
        column.cells = std::move(builder.cells);
        column.texts = std::move(builder.texts);
    } else if (type == FieldType::DateTime) {
        // Texts of dates: each distinct text is read once.
        std::vector<qint64> parsed(builder.texts.size(), 0);
        std::vector<bool> valid(builder.texts.size(), false);
        for (size_t i = 0; i < builder.texts.size(); ++i)
            valid[i] = parseDateTimeText(builder.texts[i], &parsed[i]);
        column.cells.resize(rows);
        for (size_t row = 0; row < rows; ++row) {
            const quint8 kind = builder.kinds[row];
            // A null's cell is copied too; nulls, not the cell, tells that there is no value.
            if (kind == RawNull || kind == RawDateTime) {
                column.cells[row] = builder.cells[row];
            } else if (kind == RawText && valid[size_t(builder.cells[row])]) {
                column.cells[row] = parsed[size_t(builder.cells[row])];
            } else {
                // Reached by a number, a blob or an unreadable text in a DateTime column; the
                // exception ends the whole load in finish().
                throw R13Error(QStringLiteral("Valor inválido para o campo %1: %2")
                                   .arg(fieldName, rawValue(builder, row).toString()));
            }
        }
    } else {
        // Mixed kinds, or a type forced on the column: each value converted on its own.
        column.cells.assign(type == FieldType::Float || type == FieldType::Blob ? 0 : rows, 0);
        column.reals.assign(type == FieldType::Float ? rows : 0, 0.0);
        column.blobs.assign(type == FieldType::Blob ? rows : 0, QByteArray());
        for (size_t row = 0; row < rows; ++row) {
            if (!column.nulls[row])
                storeFieldValue(column, type, row, normaliseFieldValue(type, rawValue(builder, row), fieldName));
        }
    }
    // Frees the raw values and the dictionary before the next column is converted, which limits
    // how much is held twice.
    builder = Builder();
}

// Every path that emits aboutToReset() must also emit reset(), since a model answers the pair with
// beginResetModel() and endResetModel().
void MemoryTableLoader::finish()
{
    emit m_table.aboutToReset();
    m_table.m_fields.clear();
    m_table.m_state = MemoryTable::State::Inactive;
    try {
        for (size_t i = 0; i < m_builders.size(); ++i) {
            const QString name = m_dialect.fieldName(m_record.fieldName(int(i)));
            // A type set on the table wins over the decided one; it is looked up by the dialect's
            // field name in upper case.
            const FieldType type = m_table.m_forcedTypes.value(name.toUpper(), decide(m_builders[i]));
            auto field = std::unique_ptr<MemoryField>(new MemoryField(m_table, int(i), name, type));
            convert(m_builders[i], type, *field->m_data, name);
            m_table.m_fields.push_back(std::move(field));
        }
    } catch (...) {
        // A failed conversion leaves no half-filled table: fields and rows are gone, the state
        // stays Inactive, and listeners get their reset() before the error goes on.
        m_table.m_fields.clear();
        m_table.m_rowCount = 0;
        emit m_table.reset();
        throw;
    }
    // The row count and position are set before reset() is emitted, so that listeners find the
    // finished table. An empty result is at its beginning and its end at once.
    m_table.m_rowCount = m_rows;
    m_table.m_state = MemoryTable::State::Browse;
    m_table.m_row = 0;
    m_table.m_bof = true;
    m_table.m_eof = m_rows == 0;
    emit m_table.reset();
}
