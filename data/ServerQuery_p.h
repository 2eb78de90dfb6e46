#pragma once

// A statement a server's own client runs without making the program wait for it: used by
// SqlStatement, implemented by the databases whose client can (postgres/).

#include <QSqlRecord>

struct MemoryTableAppender;
struct MemoryTableLoader;

// The statement has been sent when the object exists; its rows are read one by one as they arrive.
// While it waits for the server, the connection's progress handler runs every few milliseconds
// (DatabaseConnection::waitForServer), so that the windows answer, and a handler that asks to stop
// has the server cancel the statement.
class ServerQuery
{
public:
    // A statement not read to its end is cancelled on the server; the rows it still sends are not
    // read, and the session serves the next statement.
    virtual ~ServerQuery() = default;

    // The result's columns: their names, and no types (the tables take those from the values or
    // from the types set beforehand).
    virtual QSqlRecord record() const = 0;
    // Moves to the next row; false after the last. Throws DatabaseError with the dialect's message,
    // or StatementInterrupted when the progress handler stopped the statement.
    virtual bool next() = 0;
    // The current row into a table.
    virtual void addRow(MemoryTableLoader &loader) const = 0;
    virtual void addRow(MemoryTableAppender &appender) const = 0;
};
