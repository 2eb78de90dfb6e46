#pragma once

// The databases the data layer reaches; used by DatabaseConnection, implemented in each database's
// folder (sqlite/, postgres/, oracle/).

#include "data/ServerQuery_p.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class DatabaseConnection;
class QSqlDatabase;
class RowReader;

class SqlDialect;

// One database: its SQL dialect, how a session is opened on it (and the Portuguese texts of its
// failures), and how a query's whole result is read. DatabaseConnection picks the backend by the
// scheme that SERVER NAME starts with (forDatabase); it never asks which database it holds.
class DatabaseBackend
{
public:
    // What a session is opened with: the Qt connection name to add it under, SERVER NAME, the
    // login. The password reaches the driver only.
    struct Session
    {
        QString connectionName;
        QString database;
        QString user;
        QString password;
    };

    virtual ~DatabaseBackend() = default;

    // The backend of SERVER NAME: the first of the table of backends whose scheme it starts with;
    // a name without any of their schemes is an Oracle connect identifier.
    static const DatabaseBackend &forDatabase(const QString &database);

    // True when SERVER NAME names a database of this backend.
    virtual bool selects(const QString &database) const = 0;
    virtual const SqlDialect &dialect() const = 0;
    // Adds the Qt connection session.connectionName and opens the session on it, ready for the
    // after-connect steps. On failure the Qt connection is removed again and R13Error (a clear
    // Portuguese message) or DatabaseError (the driver's) is thrown.
    virtual void openSession(const Session &session) const = 0;
    // How a query's whole result reaches the in-memory table: through Qt's driver by default.
    virtual const RowReader &rowReader() const;
    // Calls `callback(context)` every few hundred steps of a statement on the open connection (a
    // non-zero answer interrupts the statement); a null callback removes it. Nothing by default:
    // a server's statements call no handler.
    virtual void setProgressHandler(QSqlDatabase &db, int (*callback)(void *), void *context) const;

    // The mark of parameter `index` (from 0) in a statement that startQuery() sends; empty when the
    // backend sends none itself and every statement goes through Qt's driver.
    virtual QString queryPlaceholder(int) const { return QString(); }
    // Sends a statement with its parameters' values (in the order of their marks' numbers) through
    // the database's own client, on the connection's session; null when the session cannot take it
    // now (Qt's driver is still reading a result of its own), and the statement then goes through
    // the driver. Throws DatabaseError when the server refuses it.
    virtual std::unique_ptr<ServerQuery> startQuery(DatabaseConnection &, const QString &,
                                                    const QVector<QVariant> &) const
    {
        return nullptr;
    }
};
