#pragma once

#include <QVector>
#include <QString>

class QSqlDatabase;

// The plant's database users (NORTA_FIS.USUARIO_BANCO) and the companies each may see
// (NORTA_FIS.USUARIO_EMPRESA). User names are kept in upper case and compared so, as the plant's
// server does with unquoted user names.
namespace DatabaseUsers {

QString normalizedName(const QString &user);

// Throws R13Error when the name is not a plain database user name (a letter, then up to 29
// letters, digits, "_", "$" or "#").
void checkName(const QString &user);

// Adds a user with a new random salt and the given companies, on a connection to the plant file
// itself (tables without schema names). Throws R13Error for an invalid name or an empty password,
// DatabaseError when the database refuses.
void add(QSqlDatabase &db, const QString &user, const QString &password, const QVector<int> &companies);

} // namespace DatabaseUsers
