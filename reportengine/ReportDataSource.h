#pragma once

#include <QVector>
#include <QStringList>
#include <QVariant>

namespace ReportEngine {

// The rows a report (or a sub-report) traverses. The owner adapts its own tables to this interface;
// the engine reads it by row and field index only, never changes it, and does not own it.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;

    // The rows available now. A source whose rows still arrive has more later (see hasRow()).
    virtual int rowCount() const = 0;
    // Whether row `row` (from 0) exists. A source whose rows still arrive reads on here until it
    // holds that row or has no more; a failure to read throws, and stops the production. The
    // engine asks for each row this way before it reads it, so that it needs no more rows than the
    // pages it has made.
    virtual bool hasRow(int row) const { return row < rowCount(); }
    virtual QStringList fieldNames() const = 0;
    // The value of field number `field` (an index into fieldNames()) in row `row`; a null QVariant
    // for an empty value.
    virtual QVariant value(int row, int field) const = 0;

    // Index of the field named `name` (compared without regard to case), or -1.
    virtual int fieldIndex(const QString &name) const;
};

// Rows held in memory: for small sources built by code (legends, tests).
class TableDataSource : public ReportDataSource
{
public:
    explicit TableDataSource(const QStringList &fieldNames = {});

    void setFieldNames(const QStringList &names) { m_fields = names; }
    // Appends one row; missing trailing values are null.
    void addRow(const QVariantList &values) { m_rows.append(values); }

    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    QVector<QVariantList> m_rows;
};

} // namespace ReportEngine
