#pragma once

// Storage of the in-memory table and the loader that fills it; used by MemoryTable and SqlStatement.

#include "data/MemoryTable.h"
#include "data/MemoryTableCells_p.h"

#include <QDateTime>
#include <QHash>
#include <QMetaType>
#include <QSqlRecord>
#include <QString>
#include <bit>
#include <functional>
#include <vector>

class QSqlQuery;
class SqlDialect;

// Date-times are kept as milliseconds counted from the start of the Julian day 0, with no time zone.
qint64 encodeDateTime(const QDateTime &value);
QDateTime decodeDateTime(qint64 value);
// Reads 'YYYY-MM-DD HH:MM:SS' or 'YYYY-MM-DD'; false for anything else.
bool parseDateTimeText(const QString &text, qint64 *encoded);
bool parseDateTimeText(const char *text, int size, qint64 *encoded);

// The type the mapping rules give a column the driver declares: decimals with scale become Float,
// whole numbers of up to 8 digits Integer, dates DateTime; other columns keep the driver's type.
FieldType declaredFieldType(QMetaType::Type type, int precision, int scale);

struct ColumnData;

// The value converted to what a column of the type holds (numbers from text in the library-wide
// format, date-times from 'YYYY-MM-DD[ HH:MM:SS]'); throws R13Error when it does not fit.
QVariant normaliseFieldValue(FieldType type, const QVariant &value, const QString &fieldName);
// Writes a normalised value into a cell of a column whose storage is sized.
void storeFieldValue(ColumnData &column, FieldType type, size_t row, const QVariant &value);

// One column. Integer, DateTime and Text use `cells` (for Text: an index into `texts`, where each
// distinct text is stored once); Float uses `reals`; Blob uses `blobs`. Cells and reals take as few
// bytes as the column's values need; the cell of a null value reads as no value in particular.
struct ColumnData
{
    PackedCells cells;
    PackedReals reals;
    std::vector<QByteArray> blobs;
    std::vector<bool> nulls;
    std::vector<QString> texts;

    quint32 addText(const QString &text); // appended, not looked up: for edits
    // The date-time of a DateTime cell. Building a local date-time asks the C library for the time
    // zone each time, and a report reads the same day again and again (group breaks compare each
    // row with the one before), so the last one built is kept.
    QDateTime dateTime(size_t row) const;

private:
    mutable qint64 m_lastEncoded = 0;
    mutable QDateTime m_lastDateTime;
};

// The distinct texts of a column, each stored once in a list that the dictionary fills: cellOf()
// gives a text's index in the list, adding the text when it is new. Rows often repeat the column's
// last text, which is compared first. A dictionary is filled either with texts or, by
// cellOfUtf8(), with their UTF-8 bytes as the embedded database keeps them, which are looked up
// without being converted first; never with both.
struct TextDictionary
{
    quint32 cellOf(std::vector<QString> &texts, const QString &text);
    quint32 cellOfUtf8(std::vector<QString> &texts, const char *data, int size);

private:
    QHash<QString, quint32> m_index;
    QHash<QByteArray, quint32> m_utf8Index;
    QByteArray m_lastUtf8;
    quint32 m_last = 0;
};

// Fills a table from a query: rows are read with their raw driver values, then each column's type is
// decided (from the values or from the declared types) and the column converted in place. A
// database's row reader (RowReader_p.h) hands it the values of each row itself, column by column,
// without a QVariant per value, as Qt's driver would read them (numbers of double precision).
struct MemoryTableLoader
{
    MemoryTableLoader(MemoryTable &table, const QSqlRecord &record, const SqlDialect &dialect);
    // The query's current row, through Qt's driver.
    void addRow(const QSqlQuery &query);
    void finish();

    // One row from a row reader: a value for each column in order (columns count from 0), then
    // endRow(). One load takes its rows either this way or from addRow(query), never from both.
    int columnCount() const { return int(m_builders.size()); }
    void addNull(int column) { add(column, RawNull, 0); }
    void addInteger(int column, qint64 value) { add(column, RawInteger, value); }
    void addReal(int column, double value) { add(column, RawReal, std::bit_cast<qint64>(value)); }
    void addDateTime(int column, qint64 encoded) { add(column, RawDateTime, encoded); }
    // A text as the database keeps it, in UTF-8, looked up by its bytes in the column's dictionary.
    // In a column whose type is set to DateTime the text is read as a date-time at once, so that the
    // distinct times of a long period never fill a dictionary.
    void addUtf8Text(int column, const char *data, int size)
    {
        Builder &builder = m_builders[size_t(column)];
        qint64 encoded = 0;
        if (readsDateTimes(column) && parseDateTimeText(data, size, &encoded))
            add(column, RawDateTime, encoded);
        else
            add(column, RawText, builder.textIndex.cellOfUtf8(builder.texts, data, size));
    }
    void addBlob(int column, const char *data, int size)
    {
        Builder &builder = m_builders[size_t(column)];
        add(column, RawBlob, qint64(builder.blobs.size()));
        builder.blobs.push_back(QByteArray(data, size));
    }
    // A value the reader leaves to Qt's driver.
    void addValue(int column, const QVariant &value) { addValue(m_builders[size_t(column)], value); }
    // Throws RowBudgetExceeded for a row past the table's budget.
    void endRow()
    {
        if (++m_rows > m_table.m_rowBudget && m_table.m_rowBudget > 0)
            throw RowBudgetExceeded(m_table.m_rowBudget);
    }

private:
    enum Raw : quint8 { RawNull, RawInteger, RawReal, RawText, RawBlob, RawDateTime };
    struct Builder
    {
        std::vector<quint8> kinds;
        PackedIntegers cells; // integer, real bits, text index or date-time; nothing for a null
        std::vector<QByteArray> blobs;
        std::vector<QString> texts;
        TextDictionary textIndex;
        FieldType declared = FieldType::Text;
        qint8 datesFromText = -1; // whether texts are read as date-times; -1 until known
    };

    void add(int column, Raw kind, qint64 cell)
    {
        Builder &builder = m_builders[size_t(column)];
        builder.kinds.push_back(kind);
        if (kind == RawNull)
            builder.cells.resize(builder.cells.size() + 1); // a cell that widens nothing
        else
            builder.cells.push_back(cell);
    }
    bool readsDateTimes(int column)
    {
        qint8 &known = m_builders[size_t(column)].datesFromText;
        if (known < 0)
            known = typeSetToDateTime(column) ? 1 : 0;
        return known == 1;
    }
    // Whether the column's type is set to DateTime (MemoryTable::setFieldType).
    bool typeSetToDateTime(int column) const;
    static void addValue(Builder &builder, const QVariant &value);
    FieldType decide(const Builder &builder) const;
    static QVariant rawValue(const Builder &builder, size_t row);
    static void convert(Builder &builder, FieldType type, ColumnData &column, const QString &fieldName);

    MemoryTable &m_table;
    QSqlRecord m_record;
    const SqlDialect &m_dialect;
    bool m_typesFromValues;
    std::vector<Builder> m_builders;
    int m_rows = 0;
};

// Appends a query's rows to a table one by one, each value converted as it comes, so that the rows
// can be read while more arrive. The table's column types cannot wait for the whole result: every
// column must have its type set beforehand (MemoryTable::setFieldType).
struct MemoryTableAppender
{
    // Makes the table's fields from the record, empty and ready to browse; throws R13Error for a
    // column without a set type.
    MemoryTableAppender(MemoryTable &table, const QSqlRecord &record, const SqlDialect &dialect);
    // Throws RowBudgetExceeded for a row past the table's budget, which the table does not take.
    void addRow(const QSqlQuery &query);
    // A row whose values a database's own client gives, column by column (from 0).
    void addRow(const std::function<QVariant(int column)> &valueOf);

private:
    template<typename ValueOf> void addRowOf(const ValueOf &valueOf);
    void store(ColumnData &column, FieldType type, size_t row, TextDictionary &texts, const QVariant &value);

    MemoryTable &m_table;
    std::vector<TextDictionary> m_texts;
};

// What the columns of a table hold, for the benchmarks that measure a row's cost: the bytes of a
// column's storage as the allocator hands them out (capacities, not sizes), its distinct texts
// included, and how many distinct texts it keeps.
struct MemoryTableFootprint
{
    static size_t columnBytes(const MemoryTable &table, int column);
    static size_t distinctTexts(const MemoryTable &table, int column);
};
