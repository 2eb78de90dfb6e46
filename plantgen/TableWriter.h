#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>

// Runs one statement that returns no rows; throws DatabaseError with the driver's message.
void execStatement(QSqlDatabase &db, const QString &sql);

// A prepared INSERT into one table, run once per row with the values in column order.
class TableWriter
{
public:
    TableWriter(QSqlDatabase &db, const QString &table, std::initializer_list<const char *> columns);

    // Inserts one row; throws DatabaseError when the database refuses it.
    void insert(std::initializer_list<QVariant> values);

private:
    QSqlQuery m_query;
    QString m_table;
    int m_columnCount = 0;
};
