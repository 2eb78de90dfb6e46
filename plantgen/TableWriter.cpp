/*
 * Runs SQL through Qt and turns a refused statement into a DatabaseError with the driver's text. A
 * TableWriter prepares its INSERT once in the constructor, and insert() then only binds and
 * executes, so the values must come in the constructor's column order.
 */
#include "plantgen/TableWriter.h"

#include "data/R13Error.h"

#include <QSqlError>
#include <QStringList>

void execStatement(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DatabaseError(query.lastError().text());
}

TableWriter::TableWriter(QSqlDatabase &db, const QString &table, std::initializer_list<const char *> columns)
    : m_query(db), m_table(table), m_columnCount(static_cast<int>(columns.size()))
{
    QStringList names;
    for (const char *column : columns)
        names << QLatin1String(column);
    // Three columns give "?, ?, ?, " and the chop takes off the last comma and space. Table and
    // column names enter the SQL unquoted, so they must be valid there as given.
    QString marks = QStringLiteral("?, ").repeated(m_columnCount);
    marks.chop(2);
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QLatin1String(", ")), marks);
    if (!m_query.prepare(sql))
        throw DatabaseError(m_query.lastError().text());
}

void TableWriter::insert(std::initializer_list<QVariant> values)
{
    // The caller passes exactly one value per column, since the placeholders are bound by position
    // from 0.
    Q_ASSERT(static_cast<int>(values.size()) == m_columnCount);
    int index = 0;
    for (const QVariant &value : values)
        m_query.bindValue(index++, value);
    if (!m_query.exec())
        throw DatabaseError(QStringLiteral("%1: %2").arg(m_table, m_query.lastError().text()));
}
