#pragma once

#include "data/TaggedValue.h"

#include <QPair>
#include <QVector>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class DatabaseConnection;
class MemoryTable;
class QSqlError;
class QSqlQuery;
class ServerQuery;
struct MemoryTableAppender;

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
    // True once the parameter has been given a value; false for a name the statement lacks.
    bool isBound(const QString &name) const;

    // Runs a statement that returns no rows; returns the number of rows it changed (or -1).
    // Throws DatabaseError on failure, R13Error for a parameter without value.
    int exec();
    // Runs the statement and reads its whole result into the table (which it replaces).
    void open(MemoryTable &table);

    // A failure of this statement: StatementInterrupted when the connection's progress handler
    // stopped it, else DatabaseError with the dialect's message.
    [[noreturn]] void fail(const QSqlError &error) const;

private:
    friend class RowFetch;
    struct Param
    {
        QString name;
        TaggedValue value;
        bool assigned = false;
    };
    int indexOf(const QString &name) const;
    // The text with each parameter's mark replaced by placeholderOf(its index), typed by the dialect.
    QString preparedText(const std::function<QString(int index)> &placeholderOf) const;
    // Throws R13Error for a parameter without value.
    void requireValues() const;
    // Prepares the text on the connection, binds every parameter and runs it.
    void execute(QSqlQuery &query) const;
    // Sends the statement through the server's own client; null where it goes through Qt's driver.
    std::unique_ptr<ServerQuery> startOnServer() const;

    DatabaseConnection &m_connection;
    QStringList m_lines;
    QVector<int> m_occurrences; // parameter index of each mark, in text order
    QVector<Param> m_params;
};

// The values some of a statement's parameters take in one part of a read in parts (RowFetch).
using StatementPart = QVector<QPair<QString, TaggedValue>>;

// A statement's rows read into a table a batch at a time, so that the first rows serve while the
// rest still comes (a report produces its pages as its rows arrive). The statement runs, with its
// parameters of that moment, at the first fetchMore(); the table is replaced then, and every one of
// its columns must have its type set beforehand (MemoryTable::setFieldType), since later rows
// cannot change it. Given parts, the statement runs once per part, in their order, each time with
// the part's values, and the table takes the rows of each part after those of the one before: the
// database then sorts one part at a time, and the first rows come once the first part is sorted.
// Destroying the fetch finalises the statement; the rows read stay in the table.
class RowFetch
{
public:
    RowFetch(SqlStatement &statement, MemoryTable &table, QVector<StatementPart> parts = {});
    ~RowFetch();
    RowFetch(const RowFetch &) = delete;
    RowFetch &operator=(const RowFetch &) = delete;

    // Reads up to `rows` more rows; false once the last row is in. A failure throws (see
    // SqlStatement::fail) and ends the fetch.
    bool fetchMore(int rows);
    // True once nothing more will be read: the last row is in, or the fetch failed.
    bool atEnd() const { return m_atEnd; }
    // True once the last row is in: the table holds the whole result.
    bool isComplete() const { return m_complete; }

private:
    // Runs the statement with the next part's values.
    void startNextPart();
    void endPart();
    // Moves to the part's next row; false after its last.
    bool nextRow();

    SqlStatement &m_statement;
    MemoryTable &m_table;
    QVector<StatementPart> m_parts;
    int m_nextPart = 0;
    std::unique_ptr<QSqlQuery> m_query; // the part's rows through Qt's driver, or
    std::unique_ptr<ServerQuery> m_server; // through the server's own client
    std::unique_ptr<MemoryTableAppender> m_appender;
    bool m_atEnd = false;
    bool m_complete = false;
};
