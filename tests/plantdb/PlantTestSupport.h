#pragma once

#include "plantdb/PlantDb.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Helpers shared by the plant database tests.
namespace PlantTest {

// Opens an in-memory connection with the plant file attached read-only under the five plant schema
// names, as the library opens it. The caller removes the connection with closeConnection().
QSqlDatabase attachPlant(const QString &connectionName, const QString &path);

// A direct read-write connection to a file (tables without schema names).
QSqlDatabase openFile(const QString &connectionName, const QString &path);

void closeConnection(const QString &connectionName);

// The first column of the first row; an invalid QVariant (and a warning with the driver's message)
// when the statement fails or returns no row.
QVariant scalar(QSqlDatabase &db, const QString &sql);

// Runs every statement of an SQL file (statements end with ";" at the end of a line).
bool runScript(QSqlDatabase &db, const QString &path);

// Every row of every table of the file, in key order, as one text: equal content gives equal text.
QString dump(QSqlDatabase &db, const QStringList &skipColumns = {});

} // namespace PlantTest
