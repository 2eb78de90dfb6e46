/*
 * Finds the configuration file and reads single values from it. Each read builds a new QSettings
 * on the path filePath gives at that moment, and a missing file or key yields an empty text.
 */
#include "data/LibraryConfig.h"

#include "platform/ModuleFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QString readValue(const QString &key)
{
    return QSettings(LibraryConfig::filePath(), QSettings::IniFormat).value(key).toString();
}

} // namespace

QString LibraryConfig::filePath()
{
    const QString fromEnvironment = qEnvironmentVariable("R13_CONFIG");
    // A path from the environment is taken as given, without checking that the file exists.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString library = QString::fromStdString(moduleFilePath());
    if (!library.isEmpty()) {
        const QString beside = QFileInfo(library).absoluteDir().filePath(QStringLiteral("r13.conf"));
        // Only this candidate must exist; otherwise the path in the home directory is returned,
        // whether or not a file is there.
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QDir::home().filePath(QStringLiteral(".config/r13/r13.conf"));
}

QString LibraryConfig::rolePassword()
{
    return readValue(QStringLiteral("database/rolePassword"));
}

QString LibraryConfig::footerCaption()
{
    return readValue(QStringLiteral("report/footerCaption"));
}
