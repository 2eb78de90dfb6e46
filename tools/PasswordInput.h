#pragma once

#include <QCommandLineOption>
#include <QString>
#include <QStringList>
#include <optional>

class QCommandLineParser;

// A database password never comes from the command line, where any user's process list shows it:
// it comes from the first line of the file given with --password-file, or from the environment
// variable R13_DB_PASSWORD.
QCommandLineOption passwordFileOption();
// The password, or nothing when neither the file option nor the variable is given. Throws R13Error
// when the file cannot be read.
std::optional<QString> readDatabasePassword(const QCommandLineParser &parser);
// True (with the message printed) when the arguments try to give a password with --password.
bool refusesPasswordArgument(const QStringList &arguments);
