/*
 * Finds fields by name and reads rows held in memory, answering null outside them.
 */
#include "reportengine/ReportDataSource.h"

namespace ReportEngine {

int ReportDataSource::fieldIndex(const QString &name) const
{
    // Fetched once per call; among names differing only in case, the first wins.
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TableDataSource::TableDataSource(const QStringList &fieldNames) : m_fields(fieldNames)
{}

QVariant TableDataSource::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &values = m_rows.at(row);
    // A short row reads null past its end.
    return field >= 0 && field < values.size() ? values.at(field) : QVariant();
}

} // namespace ReportEngine
