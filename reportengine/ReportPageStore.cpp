#include "reportengine/ReportPageStore_p.h"

#include "reportengine/ReportError.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtGlobal>

#include <algorithm>

namespace ReportEngine {

namespace {

// A day of one line (about 380 pages of 17 KB) stays in memory, as before; a month or a quarter
// holds 8 MB of its pages, plus the pages of the cache: about as many as a user pages through
// back and forth, and as the search reads while pages come.
ReportPageStore::Limits limitsInForce{8 * 1024 * 1024, 8};

// The folder the system names for temporary files. Qt gives an empty path, which would mean the
// current folder, when the folder the environment names does not exist: that one is named then.
QString temporaryFolder()
{
    const QString folder = QDir::tempPath();
#ifdef Q_OS_WIN
    return folder.isEmpty() ? qEnvironmentVariable("TEMP") : folder;
#else
    return folder.isEmpty() ? qEnvironmentVariable("TMPDIR") : folder;
#endif
}

ReportError folderFailure(const QString &folder)
{
    return ReportError(QStringLiteral("Não foi possível guardar as páginas do relatório na pasta temporária \"%1\": "
                                      "a pasta está cheia, não existe ou não permite gravar.")
                           .arg(QDir::toNativeSeparators(folder)));
}

} // namespace

ReportPageStore::Limits ReportPageStore::defaultLimits()
{
    return limitsInForce;
}

ReportPageStore::Limits ReportPageStore::setDefaultLimits(const Limits &limits)
{
    return std::exchange(limitsInForce, limits);
}

ReportPageStore::ReportPageStore() : m_limits(limitsInForce)
{}

ReportPageStore::~ReportPageStore() = default;

int ReportPageStore::count() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_entries.size());
}

qint64 ReportPageStore::totalBytes() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_totalBytes;
}

void ReportPageStore::append(const QByteArray &page)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_inMemoryBytes + page.size() <= m_limits.memoryBytes) {
        m_entries.append(Entry{-1, qint32(page.size())});
        m_inMemory.append(page);
        m_inMemoryBytes += page.size();
    } else {
        const qint64 offset = m_fileSize;
        writeToFile(page);
        m_entries.append(Entry{offset, qint32(page.size())});
        m_inMemory.append(QByteArray());
        cache(int(m_entries.size() - 1), page); // what the viewer and the search read next
    }
    m_totalBytes += page.size();
}

void ReportPageStore::writeToFile(const QByteArray &page)
{
    if (!m_file) {
        const QString folder = temporaryFolder();
        auto file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("r13-XXXXXX")));
        if (QDir::tempPath().isEmpty() || !file->open())
            throw folderFailure(folder);
        // Without a name the file lives as long as its handle, whatever ends the process.
        if (QFile::remove(file->fileName()))
            file->setAutoRemove(false);
        m_file = std::move(file);
    }
    // A page written in part lies past the end of the file, where the next page goes.
    if (!m_file->seek(m_fileSize) || m_file->write(page) != page.size() || !m_file->flush())
        throw folderFailure(temporaryFolder());
    m_fileSize += page.size();
}

QByteArray ReportPageStore::page(int index) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || index >= m_entries.size())
        return QByteArray();
    const Entry entry = m_entries.at(index);
    if (entry.offset < 0)
        return m_inMemory.at(index);
    for (qsizetype i = 0; i < m_cache.size(); ++i) {
        if (m_cache.at(i).first == index) {
            std::rotate(m_cache.begin(), m_cache.begin() + i, m_cache.begin() + i + 1);
            return m_cache.first().second;
        }
    }
    QByteArray bytes;
    if (m_file->seek(entry.offset))
        bytes = m_file->read(entry.size);
    if (bytes.size() != entry.size) {
        // The file was there a moment ago: an error of the disk. A page drawn empty (a PDF written
        // with a blank page) would be a failure told as a success.
        throw ReportError(QStringLiteral("Não foi possível ler a página %1 do relatório de volta da pasta temporária: "
                                         "o arquivo temporário das páginas foi danificado ou o disco falhou. "
                                         "Gere o relatório novamente.")
                              .arg(index + 1));
    }
    cache(index, bytes);
    return bytes;
}

void ReportPageStore::cache(int index, const QByteArray &page) const
{
    if (m_limits.cachedPages <= 0)
        return;
    if (m_cache.size() >= m_limits.cachedPages)
        m_cache.removeLast();
    m_cache.prepend({index, page});
}

void ReportPageStore::forgetBefore(int index)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (; m_forgotten < std::min(index, int(m_entries.size())); ++m_forgotten) {
        Entry &entry = m_entries[m_forgotten];
        if (entry.offset < 0)
            m_inMemoryBytes -= m_inMemory.at(m_forgotten).size();
        entry.offset = -1;
        m_inMemory[m_forgotten] = QByteArray();
    }
    m_cache.erase(std::remove_if(m_cache.begin(), m_cache.end(),
                                 [this](const auto &cached) { return cached.first < m_forgotten; }),
                  m_cache.end());
}

qint64 ReportPageStore::memoryBytes() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    qint64 bytes = m_inMemoryBytes;
    for (const auto &cached : m_cache)
        bytes += cached.second.size();
    return bytes;
}

} // namespace ReportEngine
