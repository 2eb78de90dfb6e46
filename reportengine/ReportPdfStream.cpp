/*
 * Runs a PDF writer on a second thread and feeds it through a locked queue. On the producing
 * thread publish() packs the new styles, the new images and the page count into a gain;
 * writeFile() takes the gains in order and reads the pages themselves from the source's store.
 * finish() queues the last gain and joins the thread, while the destructor cancels a writer that
 * is still waiting.
 */
#include "reportengine/ReportPdfStream_p.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportPdfWriter_p.h"

namespace ReportEngine {

// What the source gained since the last hand-over.
struct ReportPdfStream::Gain
{
    QVector<PageStyle> styles;
    QVector<QImage> images;
    int pageCount = 0; // the pages the source has
    bool complete = false;
    QVector<ReportDocument::OutlineEntry> outline; // the bookmarks, with the last pages
};

// The page size is read here, on the caller's thread. The thread starts at once, so the members it
// uses have to be declared before m_writer.
ReportPdfStream::ReportPdfStream(ReportDocument &source, const QString &fileName, const QString &title)
    : m_source(source),
      m_writer([this, size = source.pageSize(), fileName, title] { writeFile(size, fileName, title); })
{}

ReportPdfStream::~ReportPdfStream()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so that the writer cannot test it, miss the notification and then
        // wait for good.
        m_cancelled = true;
    }
    m_gained.notify_one();
    if (m_writer.joinable())
        m_writer.join();
}

void ReportPdfStream::publish()
{
    auto gain = std::make_unique<Gain>();
    for (; m_stylesSent < m_source.styleCount(); ++m_stylesSent)
        gain->styles.append(m_source.style(m_stylesSent));
    for (; m_imagesSent < m_source.imageCount(); ++m_imagesSent)
        gain->images.append(m_source.image(m_imagesSent));
    gain->pageCount = m_source.pageCount();
    gain->complete = m_source.isComplete();
    if (gain->complete)
        gain->outline = m_source.outline();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_gains.push_back(std::move(gain));
    }
    m_gained.notify_one();
}

void ReportPdfStream::finish()
{
    Q_ASSERT(m_source.isComplete());
    publish();
    m_writer.join();
    // Read without the lock, as the thread that sets it has ended.
    if (m_failure)
        std::rethrow_exception(m_failure);
}

std::unique_ptr<ReportPdfStream::Gain> ReportPdfStream::take()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_gained.wait(lock, [this] { return m_cancelled || !m_gains.empty(); });
    // Cancelling wins over gains still in the queue.
    if (m_cancelled)
        return nullptr;
    std::unique_ptr<Gain> gain = std::move(m_gains.front());
    m_gains.pop_front();
    return gain;
}

void ReportPdfStream::writeFile(const QSizeF &pageSize, const QString &fileName, const QString &title)
{
    try {
        ReportDocument copy(pageSize); // the styles and images; the pages are read from the source's store
        ReportPdfWriter writer(copy);
        writer.open(fileName);
        int pagesWritten = 0;
        // A null gain ends the loop without close(), so the unfinished file is never committed.
        while (const std::unique_ptr<Gain> gain = take()) {
            // Styles and images go in before the pages that refer to them by index.
            for (const PageStyle &style : std::as_const(gain->styles))
                copy.addStyle(style);
            for (const QImage &image : std::as_const(gain->images))
                copy.addImage(image);
            for (; pagesWritten < gain->pageCount; ++pagesWritten) {
                writer.addPage(m_source.storedPage(pagesWritten));
                m_source.forgetPagesBefore(pagesWritten + 1);
            }
            if (gain->complete) {
                for (const ReportDocument::OutlineEntry &entry : std::as_const(gain->outline))
                    copy.addOutlineEntry(entry);
                writer.close(title);
                return;
            }
        }
    } catch (...) {
        // An exception that left the thread's function would end the process; it is kept for
        // publish() or finish() to throw.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failure = std::current_exception();
    }
}

} // namespace ReportEngine
