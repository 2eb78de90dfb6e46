#include "plantgen/DatabaseUserWriter.h"

#include "data/R13Error.h"
#include "plantdb/DatabaseUsers.h"
#include "plantdb/PasswordHash.h"
#include "plantgen/TableWriter.h"

namespace DatabaseUsers {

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
