#include "data/MemoryTable_p.h"

#include "data/R13Error.h"
#include "data/SqlDialect.h"

#include <QSqlQuery>

#include <algorithm>

namespace {
constexpr size_t initialRoom = 1024; // rows
} // namespace

MemoryTableAppender::MemoryTableAppender(MemoryTable &table, const QSqlRecord &record, const SqlDialect &dialect)
    : m_table(table), m_texts(size_t(record.count()))
{
    table.close();
    std::vector<std::unique_ptr<MemoryField>> fields;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = dialect.fieldName(record.fieldName(i));
        const auto type = table.m_forcedTypes.constFind(name.toUpper());
        if (type == table.m_forcedTypes.constEnd())
            throw R13Error(QStringLiteral("O campo %1 não tem tipo definido para a leitura em partes.").arg(name));
        fields.push_back(std::unique_ptr<MemoryField>(new MemoryField(table, i, name, type.value())));
    }
    // The columns' storage grows by doubling, and making room means copying into fresh memory; a
    // table read while it is shown must not make every column room at the same row, which would
    // hold the user's thread for the whole table's size at once. Each column starts with its own
    // room, so that their doublings fall at different rows.
    const size_t count = fields.size();
    for (size_t i = 0; i < count; ++i) {
        const size_t room = initialRoom + initialRoom * i / std::max<size_t>(count, 1);
        ColumnData &column = *fields[i]->m_data;
        column.nulls.reserve(room);
        if (fields[i]->m_type == FieldType::Float)
            column.reals.reserve(room);
        else if (fields[i]->m_type == FieldType::Blob)
            column.blobs.reserve(room);
        else
            column.cells.reserve(room);
    }
    emit table.aboutToReset();
    table.m_fields = std::move(fields);
    table.m_rowCount = 0;
    table.m_row = 0;
    table.m_bof = true;
    table.m_eof = true;
    table.m_state = MemoryTable::State::Browse;
    emit table.reset();
}

void MemoryTableAppender::store(ColumnData &column, FieldType type, size_t row, TextDictionary &texts,
                                const QVariant &value)
{
    if (value.isNull())
        column.nulls[row] = true;
    else if (type == FieldType::Text)
        column.cells[row] = texts.cellOf(column.texts, value.toString());
    else
        storeFieldValue(column, type, row, value);
}

void MemoryTableAppender::addRow(const QSqlQuery &query)
{
    addRowOf([&query](int column) { return query.value(column); });
}

void MemoryTableAppender::addRow(const std::function<QVariant(int column)> &valueOf)
{
    addRowOf(valueOf);
}

template<typename ValueOf> void MemoryTableAppender::addRowOf(const ValueOf &valueOf)
{
    if (m_table.m_rowBudget > 0 && m_table.m_rowCount >= m_table.m_rowBudget)
        throw RowBudgetExceeded(m_table.m_rowBudget);
    const size_t row = size_t(m_table.m_rowCount);
    for (size_t i = 0; i < m_table.m_fields.size(); ++i) {
        MemoryField &field = *m_table.m_fields[i];
        ColumnData &column = *field.m_data;
        const FieldType type = field.m_type;
        // Every row has a cell in the column's storage, null or not; a null's cell is left as it
        // comes, so that it widens nothing.
        column.nulls.push_back(false);
        if (type == FieldType::Float)
            column.reals.resize(row + 1);
        else if (type == FieldType::Blob)
            column.blobs.emplace_back();
        else
            column.cells.resize(row + 1);
        const QVariant raw = valueOf(int(i));
        if (raw.isNull()) {
            column.nulls[row] = true;
            continue;
        }
        // The driver's usual kinds go straight into the column; any other goes through the
        // conversion every loader uses.
        const int kind = raw.userType();
        qint64 encoded = 0;
        if (type == FieldType::Text && kind == QMetaType::QString)
            column.cells[row] = m_texts[i].cellOf(column.texts, raw.toString());
        else if (type == FieldType::Integer && (kind == QMetaType::LongLong || kind == QMetaType::Int))
            column.cells[row] = raw.toLongLong();
        else if (type == FieldType::Float && kind == QMetaType::Double)
            column.reals[row] = raw.toDouble();
        else if (type == FieldType::DateTime && kind == QMetaType::QString &&
                 parseDateTimeText(raw.toString(), &encoded))
            column.cells[row] = encoded;
        else
            store(column, type, row, m_texts[i], normaliseFieldValue(type, raw, field.m_name));
    }
    ++m_table.m_rowCount;
    m_table.m_eof = false;
}
