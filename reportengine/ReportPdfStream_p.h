#pragma once

#include <QSizeF>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace ReportEngine {

class ReportDocument;

// Writes a PDF file on a second thread while the document is being produced on the caller's: after
// each page the caller hands over what the document gained (new styles and images, the number of
// pages), and the writer thread adds the styles and images to a document of its own, reads the new
// pages from the source's page store, writes them and has the store forget them. The page store,
// which locks itself, is the one object both threads use: the production never waits for the
// writer, and the pages it is ahead by lie where the store keeps them (past its bound, in its
// file), so the memory they take stays bounded. The file is replaced only once it is complete: a
// stream destroyed before finish() (the production failed) stops the writer and leaves no file.
class ReportPdfStream
{
public:
    ReportPdfStream(ReportDocument &source, const QString &fileName, const QString &title);
    ~ReportPdfStream();
    ReportPdfStream(const ReportPdfStream &) = delete;
    ReportPdfStream &operator=(const ReportPdfStream &) = delete;

    // Hands over what the source gained since the last call. Throws the writer's failure, if it
    // failed, so that the production stops.
    void publish();
    // Hands over the rest of the complete source and waits for the file. Throws the writer's failure.
    void finish();

private:
    struct Gain;

    void writeFile(const QSizeF &pageSize, const QString &fileName, const QString &title);
    // The next gain, or null once the stream is cancelled.
    std::unique_ptr<Gain> take();

    ReportDocument &m_source;
    int m_stylesSent = 0, m_imagesSent = 0;

    std::mutex m_mutex;
    std::condition_variable m_gained;
    std::deque<std::unique_ptr<Gain>> m_gains;
    bool m_cancelled = false;
    std::exception_ptr m_failure; // set when the writer failed
    std::thread m_writer;
};

} // namespace ReportEngine
