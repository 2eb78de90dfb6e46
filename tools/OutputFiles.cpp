#include "tools/OutputFiles.h"

#include "data/R13Error.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

OutputFiles::~OutputFiles()
{
    for (const File &file : m_files)
        QFile::remove(file.temporary);
}

QString OutputFiles::pending(const QString &target)
{
    const QFileInfo info(target);
    // A device or a pipe (/dev/null, /dev/stdout) is no file to replace: it is written as it is.
    if (info.exists() && !info.isFile() && !info.isDir())
        return target;
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        throw R13Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(target, file.errorString()));
    file.setAutoRemove(false);
    // A temporary file is the owner's alone; the written one reads as a file of that name would.
    file.setPermissions(info.exists() ? info.permissions()
                                      : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                            QFile::ReadGroup | QFile::ReadOther);
    m_files.append({target, file.fileName()});
    return file.fileName();
}

void OutputFiles::commit()
{
    while (!m_files.isEmpty()) {
        const File file = m_files.takeFirst();
        // Replaces a file of that name in one step, on every system.
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(file.temporary).toStdString(),
                                QFile::encodeName(file.target).toStdString(), error);
        if (error) {
            QFile::remove(file.temporary);
            throw R13Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                               .arg(file.target, QString::fromLocal8Bit(error.message().c_str())));
        }
    }
}
