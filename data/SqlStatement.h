#pragma once

#include "data/TaggedValue.h"

#include <QVector>
#include <QString>
#include <QStringList>
#include <memory>

class DatabaseConnection;
class MemoryTable;
class QSqlQuery;

// A statement on a connection with named parameters: the query and provider of the original data
// layer. The SQL is a list of lines. Parameters are the ":name" marks outside string literals,
// quoted identifiers and comments (":1" is a name too); names are matched without regard to case and
// a name may occur several times. Values keep their kind and are bound through the connection's
// dialect. Statements run in automatic-commit mode.
class SqlStatement
{
public:
    explicit SqlStatement(DatabaseConnection &connection);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    DatabaseConnection &connection() const { return m_connection; }

    // The lines; setting them parses the parameters again and keeps the values of names still there.
    QStringList sql() const { return m_lines; }
    void setSql(const QStringList &lines);
    void setSql(const QString &text) { setSql(QStringList{text}); }
    void addLine(const QString &line);
    void clear() { setSql(QStringList()); }
    QString text() const; // the lines joined with line feeds

    // Parameter names in the order of their first occurrence, as written.
    QStringList paramNames() const;
    bool hasParam(const QString &name) const;
    // Throws R13Error when the statement has no parameter of that name.
    void setParam(const QString &name, const TaggedValue &value);
    TaggedValue param(const QString &name) const;

    // Runs a statement that returns no rows; returns the number of rows it changed (or -1).
    // Throws DatabaseError on failure, R13Error for a parameter without value.
    int exec();
    // Runs the statement and reads its whole result into the table (which it replaces).
    void open(MemoryTable &table);

private:
    struct Param
    {
        QString name;
        TaggedValue value;
        bool assigned = false;
    };
    int indexOf(const QString &name) const;
    // Prepares the text on the connection, binds every parameter and runs it.
    void execute(QSqlQuery &query) const;

    DatabaseConnection &m_connection;
    QStringList m_lines;
    QVector<int> m_occurrences; // parameter index of each mark, in text order
    QVector<Param> m_params;
};
