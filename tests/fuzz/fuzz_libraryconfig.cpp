// The configuration file: any file is read without a crash, and a caption written by the settings
// class reads back as written.
#include "tests/fuzz/FuzzSupport.h"

#include "data/LibraryConfig.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
const QString &configPath()
{
    static QTemporaryDir dir;
    // R13_CONFIG is set in the same one-time step that makes the path, so it is in place before
    // the first LibraryConfig call below.
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("r13.conf"));
        qputenv("R13_CONFIG", p.toLocal8Bit());
        return p;
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &path = configPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    FUZZ_CHECK(LibraryConfig::filePath() == path, path);
    LibraryConfig::rolePassword();
    LibraryConfig::footerCaption();

    const QString caption = FuzzSupport::text(data, size);
    // A lone surrogate has no UTF-8 form, so such a caption cannot be expected back unchanged.
    if (!caption.isValidUtf16())
        return 0;
    // The raw input still lies at this path, and QSettings would merge the caption into it.
    QFile::remove(path);
    {
        // QSettings writes its changes out when destroyed, so the block must end before the
        // caption is read back.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("report/footerCaption"), caption);
    }
    FUZZ_CHECK(LibraryConfig::footerCaption() == caption, caption);
    return 0;
}
