/*
 * Adds one database user to a plant file. The name and password are checked before anything is
 * written; then come the user's row, with a salted hash in place of the password, and one row per
 * company.
 */
#include "plantgen/DatabaseUserWriter.h"

#include "data/R13Error.h"
#include "plantdb/DatabaseUsers.h"
#include "plantdb/PasswordHash.h"
#include "plantgen/TableWriter.h"

#include <QRandomGenerator>

namespace {

// A new random salt from the system's secure generator.
QByteArray newSalt()
{
    // saltLength must be a multiple of four: the division sizes the array in whole words, and the
    // copy below reads exactly saltLength bytes from it.
    quint32 words[PasswordHash::saltLength / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), PasswordHash::saltLength);
}

} // namespace

namespace DatabaseUsers {

void add(QSqlDatabase &db, const QString &user, const QString &password, const QVector<int> &companies)
{
    checkName(user);
    if (password.isEmpty())
        throw R13Error(QStringLiteral("A senha do usuário de banco não pode ser vazia."));

    // Both tables get this normalized form, so the permission rows match the user row however the
    // name was typed.
    const QString name = normalizedName(user);
    const QByteArray salt = newSalt();
    TableWriter users(db, QStringLiteral("USUARIO_BANCO"), {"NOME_USUARIO", "SALT", "HASH_SENHA", "ITERACOES"});
    users.insert({name, salt, PasswordHash::derive(password, salt, PasswordHash::defaultIterations),
                  PasswordHash::defaultIterations});

    TableWriter permissions(db, QStringLiteral("USUARIO_EMPRESA"), {"NOME_USUARIO", "CODIGO_EMPRESA"});
    for (int company : companies)
        permissions.insert({name, company});
}

} // namespace DatabaseUsers
