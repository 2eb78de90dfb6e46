/*
 * Derives password hashes, bounds their iteration count and compares them.
 */
#include "plantdb/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

namespace PasswordHash {

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    QByteArray utf8 = password.toUtf8();
    const QByteArray key =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, utf8, salt, iterations, hashLength);
    // Overwrites the local UTF-8 copy; the caller's QString keeps its text.
    utf8.fill('\0');
    return key;
}

bool acceptedIterations(qint64 iterations)
{
    // Both ends are accepted: 10000 to 200000.
    return iterations >= minIterations && iterations <= maxIterations;
}

bool equalConstantTime(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects differing bits from all positions, without an early exit.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

} // namespace PasswordHash
