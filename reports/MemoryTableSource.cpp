/*
 * Feeds a report from a table that may still be filling. Field questions open a pending fetch
 * without asking for rows, while hasRow() pulls batches until the requested row exists or the
 * fetch ends. The fetch and the table work in step: the fetch adds rows, and each answer is read
 * back from the table.
 */
#include "reports/MemoryTableSource.h"

#include "data/MemoryTable.h"
#include "data/SqlStatement.h"
#include "reports/R13RowBudget.h"

namespace {
// Rows read at a time: a few milliseconds of reading, a fraction of a page's worth of time.
constexpr int fetchBatch = 256;
} // namespace

MemoryTableSource::MemoryTableSource(const MemoryTable &table, const QStringList &expectedFields)
    : m_table(table), m_expectedFields(expectedFields)
{}

int MemoryTableSource::rowCount() const
{
    return m_table.isActive() ? m_table.recordCount() : 0;
}

void MemoryTableSource::startFetch() const
{
    // Asking for zero rows is enough here, as only the fields are wanted. An active table or an
    // ended fetch is left alone.
    if (m_fetch && !m_table.isActive() && !m_fetch->atEnd())
        m_fetch->fetchMore(0);
}

bool MemoryTableSource::hasRow(int row) const
{
    try {
        // Asking for row 300 of an empty table takes two full batches, 256 and then 512 rows.
        // Without a fetch the loop is skipped and the rows present decide.
        while (m_fetch && row >= m_table.recordCount() && m_fetch->fetchMore(fetchBatch)) {}
    } catch (const RowBudgetExceeded &exceeded) {
        throw R13RowBudget::refusalPast(exceeded.budget());
    }
    return row < rowCount();
}

QStringList MemoryTableSource::fieldNames() const
{
    startFetch();
    return m_table.isActive() ? m_table.fieldNames() : m_expectedFields;
}

int MemoryTableSource::fieldIndex(const QString &name) const
{
    startFetch();
    if (!m_table.isActive())
        return ReportDataSource::fieldIndex(name);
    const MemoryField *field = m_table.findField(name);
    return field ? field->index() : -1;
}

QVariant MemoryTableSource::value(int row, int field) const
{
    // Nothing is fetched here, so the caller asks hasRow() for the row first.
    return m_table.value(row, field);
}
