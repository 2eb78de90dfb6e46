#include "reportengine/ReportPdfStream_p.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportPdfWriter_p.h"

namespace ReportEngine {

namespace {
// Pages handed over and not written yet past which the producing thread waits for the writer.
constexpr qsizetype MaxPagesQueued = 32;
}

// What the source gained since the last hand-over.
struct ReportPdfStream::Gain
{
    QVector<PageStyle> styles;
    QVector<QImage> images;
    QVector<QByteArray> pages;
    bool complete = false;
};

ReportPdfStream::ReportPdfStream(ReportDocument &source, const QString &fileName, const QString &title)
    : m_source(source),
      m_writer([this, size = source.pageSize(), fileName, title] { writeFile(size, fileName, title); })
{}

ReportPdfStream::~ReportPdfStream()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    m_gained.notify_one();
    m_taken.notify_one();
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
    for (; m_pagesSent < m_source.pageCount(); ++m_pagesSent)
        gain->pages.append(m_source.storedPage(m_pagesSent));
    m_source.forgetPagesBefore(m_pagesSent);
    gain->complete = m_source.isComplete();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_taken.wait(lock, [this] { return m_failure || m_pagesQueued < MaxPagesQueued; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_pagesQueued += gain->pages.size();
        m_gains.push_back(std::move(gain));
    }
    m_gained.notify_one();
}

void ReportPdfStream::finish()
{
    Q_ASSERT(m_source.isComplete());
    publish();
    m_writer.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
}

std::unique_ptr<ReportPdfStream::Gain> ReportPdfStream::take()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_gained.wait(lock, [this] { return m_cancelled || !m_gains.empty(); });
    if (m_cancelled)
        return nullptr;
    std::unique_ptr<Gain> gain = std::move(m_gains.front());
    m_gains.pop_front();
    m_pagesQueued -= gain->pages.size();
    m_taken.notify_one();
    return gain;
}

void ReportPdfStream::writeFile(const QSizeF &pageSize, const QString &fileName, const QString &title)
{
    try {
        ReportDocument copy(pageSize); // the styles and images; the pages go straight to the writer
        ReportPdfWriter writer(copy);
        writer.open(fileName);
        while (const std::unique_ptr<Gain> gain = take()) {
            for (const PageStyle &style : std::as_const(gain->styles))
                copy.addStyle(style);
            for (const QImage &image : std::as_const(gain->images))
                copy.addImage(image);
            for (const QByteArray &page : std::as_const(gain->pages))
                writer.addPage(page);
            if (gain->complete) {
                writer.close(title);
                return;
            }
        }
    } catch (...) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = std::current_exception();
        }
        m_taken.notify_one();
    }
}

} // namespace ReportEngine
