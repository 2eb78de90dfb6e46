#pragma once

#include <QString>

class QCommandLineParser;

// Lines for the user: results on standard output, errors on standard error, always UTF-8.
void printOut(const QString &line);
void printError(const QString &line);

// Why the command line could not be read, in Portuguese (Qt's own text of the parser is English).
QString commandLineError(const QCommandLineParser &parser);
