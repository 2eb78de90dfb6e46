#include "plantdb/DatabaseUsers.h"

#include "data/R13Error.h"
#include "plantdb/PasswordHash.h"
#include "plantgen/TableWriter.h"

#include <QRegularExpression>

namespace DatabaseUsers {

QString normalizedName(const QString &user)
{
    return user.toUpper();
}

void checkName(const QString &user)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    if (!plainName.match(user).hasMatch())
        throw R13Error(QStringLiteral("Nome de usuário de banco inválido: \"%1\". Use uma letra seguida "
                                      "de até 29 letras, dígitos, \"_\", \"$\" ou \"#\".")
                           .arg(user));
}

void add(QSqlDatabase &db, const QString &user, const QString &password, const QVector<int> &companies)
{
    checkName(user);
    if (password.isEmpty())
        throw R13Error(QStringLiteral("A senha do usuário de banco não pode ser vazia."));

    const QString name = normalizedName(user);
    const QByteArray salt = PasswordHash::newSalt();
    TableWriter users(db, QStringLiteral("USUARIO_BANCO"), {"NOME_USUARIO", "SALT", "HASH_SENHA", "ITERACOES"});
    users.insert({name, salt, PasswordHash::derive(password, salt, PasswordHash::defaultIterations),
                  PasswordHash::defaultIterations});

    TableWriter permissions(db, QStringLiteral("USUARIO_EMPRESA"), {"NOME_USUARIO", "CODIGO_EMPRESA"});
    for (int company : companies)
        permissions.insert({name, company});
}

} // namespace DatabaseUsers
