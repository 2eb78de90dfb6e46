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

QVariant MemoryTableSource::value(int row, int field) const
{
    return m_table.value(row, field);
}
