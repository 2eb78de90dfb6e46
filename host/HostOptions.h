#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the reference host was asked to do, from its command line.
struct HostOptions
{
    QString libraryPath;
    QString connectionText; // the key=value lines handed to DBSyncXE
    std::optional<double> setCompany; // SetEmpresa after connecting
    int variant = 7;
    bool modal = true;
    bool connectOnly = false;
    bool help = false; // print hostUsage() and end, whatever else was given
};

// Parses the arguments (without the program name). Returns the options, or sets errorMessage
// (Portuguese, for standard error) and returns nothing.
std::optional<HostOptions> parseHostOptions(const QStringList &arguments, const QString &defaultLibrary,
                                            QString *errorMessage);

QString hostUsage();
