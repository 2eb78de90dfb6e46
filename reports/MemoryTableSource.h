#pragma once

#include "reportengine/ReportDataSource.h"

class MemoryTable;

// An in-memory table as the rows a report traverses. While the table is closed the source has no
// rows but keeps the expected field names, so a report can be checked and laid out before its data
// is fetched (and a hidden sub-report whose query never ran still resolves its fields).
class MemoryTableSource : public ReportEngine::ReportDataSource
{
public:
    MemoryTableSource(const MemoryTable &table, const QStringList &expectedFields);

    int rowCount() const override;
    QStringList fieldNames() const override;
    // Found among the table's fields without making the list of their names.
    int fieldIndex(const QString &name) const override;
    QVariant value(int row, int field) const override;

private:
    const MemoryTable &m_table;
    QStringList m_expectedFields;
};
