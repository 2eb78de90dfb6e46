#include "reports/MemoryTableSource.h"

#include "data/MemoryTable.h"

MemoryTableSource::MemoryTableSource(const MemoryTable &table, const QStringList &expectedFields)
    : m_table(table), m_expectedFields(expectedFields)
{}

int MemoryTableSource::rowCount() const
{
    return m_table.isActive() ? m_table.recordCount() : 0;
}

QStringList MemoryTableSource::fieldNames() const
{
    return m_table.isActive() ? m_table.fieldNames() : m_expectedFields;
}

int MemoryTableSource::fieldIndex(const QString &name) const
{
    if (!m_table.isActive())
        return ReportDataSource::fieldIndex(name);
    const MemoryField *field = m_table.findField(name);
    return field ? field->index() : -1;
}

QVariant MemoryTableSource::value(int row, int field) const
{
    return m_table.value(row, field);
}
