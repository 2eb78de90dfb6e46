#pragma once

// Opening the embedded plant database; used by DatabaseConnection only.

#include <QSqlDatabase>
#include <QString>

// The five plant schemas, each the plant file attached read-only.
extern const char *const plantSchemas[5];

// Sets up an opened in-memory SQLite connection: attaches the plant file read-only under the plant
// schemas, checks that it is an SQLite database holding the tables the library needs, attaches the
// private NORTA session schema, registers NVL and DECODE and the plant objects' functions, makes
// LIKE case-sensitive and checks the login. Throws R13Error / DatabaseError; the caller closes the connection on failure.
void setUpEmbeddedDatabase(QSqlDatabase &db, const QString &plantPath, const QString &user, const QString &password);

// Registers NVL and DECODE with Oracle's meaning on the connection's sqlite3 handle.
void registerOracleFunctions(QSqlDatabase &db);

// Calls `callback(context)` every few hundred virtual machine steps of a statement on the embedded
// connection; a non-zero answer interrupts the statement. A null callback removes it.
void setEmbeddedProgressHandler(QSqlDatabase &db, int (*callback)(void *), void *context);
