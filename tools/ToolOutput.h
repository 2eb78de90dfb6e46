#pragma once

#include <QString>

// Lines for the user: results on standard output, errors on standard error, always UTF-8.
void printOut(const QString &line);
void printError(const QString &line);
