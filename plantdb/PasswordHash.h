#pragma once

#include <QByteArray>
#include <QString>

// Passwords of the plant's database users: PBKDF2-SHA256 over the UTF-8 password with a random
// salt per user (made by the generator, plantgen/DatabaseUserWriter). Only the salt, the hash and
// the iteration count are stored.
namespace PasswordHash {

constexpr int defaultIterations = 20000;
// The iteration counts a login accepts from a plant file: around what is written, so that a file
// can neither make a login take minutes nor weaken its password to a few iterations.
constexpr int minIterations = defaultIterations / 2;
constexpr int maxIterations = defaultIterations * 10;
constexpr int saltLength = 16;
constexpr int hashLength = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations);
bool acceptedIterations(qint64 iterations);
// Compares in time that depends only on the lengths, so a mismatch does not tell where it lies.
bool equalConstantTime(const QByteArray &a, const QByteArray &b);

} // namespace PasswordHash
