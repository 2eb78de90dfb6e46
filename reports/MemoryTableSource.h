#pragma once

#include "reportengine/ReportDataSource.h"

class MemoryTable;
class RowFetch;

// An in-memory table as the rows a report traverses. While the table is closed the source has no
// rows but keeps the expected field names, so a report can be checked and laid out before its data
// is fetched (and a hidden sub-report whose query never ran still resolves its fields).
//
// With a fetch set, the table is being filled by it: the statement runs when the report first asks
// for the fields or a row, and rows are read a batch at a time as the report asks for them.
class MemoryTableSource : public ReportEngine::ReportDataSource
{
public:
    MemoryTableSource(const MemoryTable &table, const QStringList &expectedFields);

    // The fetch filling the table (not owned), or null once the table holds all it will hold.
    void setFetch(RowFetch *fetch) { m_fetch = fetch; }

    int rowCount() const override;
    bool hasRow(int row) const override;
    QStringList fieldNames() const override;
    // Found among the table's fields without making the list of their names.
    int fieldIndex(const QString &name) const override;
    QVariant value(int row, int field) const override;

private:
    void startFetch() const;

    const MemoryTable &m_table;
    RowFetch *m_fetch = nullptr;
    QStringList m_expectedFields;
};
