#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>

#include <memory>
#include <mutex>
#include <utility>

class QTemporaryFile;

namespace ReportEngine {

// The encoded pages of a document, so that the memory they hold does not grow with the report.
// Pages stay in memory while they take less than a bound; past it, each page goes to a temporary
// file of the process as it is added (the encoded pages are compact already, and writing them as
// they are costs far less than compressing them), and a few pages read back are kept in a small
// cache for the viewer. The file is removed from its folder as soon as it is open, so it goes with
// its handle: when the store goes, or when the process ends, however it ends. Where the system
// keeps an open file's name, the file is removed when the store goes.
//
// Pages handed over to another device (a PDF written as produced) can be forgotten: their number
// stays, their content goes. A store locks itself, so that the PDF device's thread reads and
// forgets pages while the production adds them.
class ReportPageStore
{
public:
    struct Limits
    {
        qint64 memoryBytes; // pages kept in memory while they take less than this
        int cachedPages; // pages read back from the file that stay at hand
    };
    static Limits defaultLimits();
    // The limits of stores made from now on (tests, benchmarks); returns the limits before.
    static Limits setDefaultLimits(const Limits &limits);

    ReportPageStore();
    ~ReportPageStore();
    ReportPageStore(const ReportPageStore &) = delete;
    ReportPageStore &operator=(const ReportPageStore &) = delete;

    int count() const;
    // Adds a page (shared, not copied). Throws ReportError when the temporary folder does not take
    // it (full, missing or not writable); the store is then as before.
    void append(const QByteArray &page);
    // The bytes of page `index`, shared; empty for a page forgotten. Throws ReportError when the
    // page cannot be read back from the file.
    QByteArray page(int index) const;
    // Forgets the content of the pages before `index`.
    void forgetBefore(int index);

    // Bytes of all the pages added, and of those now in memory (cache included).
    qint64 totalBytes() const;
    qint64 memoryBytes() const;

private:
    struct Entry
    {
        qint64 offset; // in the file; -1 while in memory or forgotten
        qint32 size;
    };

    void writeToFile(const QByteArray &page);
    void cache(int index, const QByteArray &page) const;

    const Limits m_limits;
    mutable std::mutex m_mutex; // guards everything below
    QVector<Entry> m_entries;
    QList<QByteArray> m_inMemory; // by page; empty for pages in the file or forgotten
    qint64 m_inMemoryBytes = 0;
    qint64 m_totalBytes = 0;
    int m_forgotten = 0;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_fileSize = 0;
    mutable QVector<std::pair<int, QByteArray>> m_cache; // most recently used first
};

} // namespace ReportEngine
