#pragma once

#include <QString>

// The names of the plant's database users (NORTA_FIS.USUARIO_BANCO, each with the companies it may
// see in NORTA_FIS.USUARIO_EMPRESA). User names are kept in upper case and compared so, as the
// plant's server does with unquoted user names. The generator adds users (plantgen/DatabaseUserWriter.h).
namespace DatabaseUsers {

QString normalizedName(const QString &user);

// Throws R13Error when the name is not a plain database user name (a letter, then up to 29
// letters, digits, "_", "$" or "#").
void checkName(const QString &user);

} // namespace DatabaseUsers
