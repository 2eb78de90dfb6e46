#pragma once

#include <QString>
#include <QVector>

class QSqlDatabase;

// Writing the plant's database users (plantdb/DatabaseUsers.h) into a plant file.
namespace DatabaseUsers {

// Adds a user with a new random salt and the given companies, on a connection to the plant file
// itself (tables without schema names). Throws R13Error for an invalid name or an empty password,
// DatabaseError when the database refuses.
void add(QSqlDatabase &db, const QString &user, const QString &password, const QVector<int> &companies);

} // namespace DatabaseUsers
