/*
 * Upper-cases database user names and rejects malformed ones by exception.
 */
#include "plantdb/DatabaseUsers.h"

#include "data/R13Error.h"

#include <QRegularExpression>

namespace DatabaseUsers {

QString normalizedName(const QString &user)
{
    return user.toUpper();
}

void checkName(const QString &user)
{
    // Static, so the pattern is built once. The first letter is mandatory, so an empty name fails.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    if (!plainName.match(user).hasMatch())
        throw R13Error(QStringLiteral("Nome de usuário de banco inválido: \"%1\". Use uma letra seguida "
                                      "de até 29 letras, dígitos, \"_\", \"$\" ou \"#\".")
                           .arg(user));
}

} // namespace DatabaseUsers
