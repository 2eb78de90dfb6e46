#include "data/LibraryConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <dlfcn.h>

namespace {

// The file this code was loaded from: the shared library, or the program it is linked into.
QString loadedFile()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&LibraryConfig::filePath), &info) == 0 || !info.dli_fname)
        return QString();
    return QString::fromLocal8Bit(info.dli_fname);
}

QString readValue(const QString &key)
{
    return QSettings(LibraryConfig::filePath(), QSettings::IniFormat).value(key).toString();
}

} // namespace

QString LibraryConfig::filePath()
{
    const QString fromEnvironment = qEnvironmentVariable("R13_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString library = loadedFile();
    if (!library.isEmpty()) {
        const QString beside = QFileInfo(library).absoluteDir().filePath(QStringLiteral("r13.conf"));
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
