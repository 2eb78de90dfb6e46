#pragma once

#include "reportengine/ReportBandLayout_p.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportSnapshot_p.h"
#include "reportengine/ReportTextMetrics_p.h"

#include <QPageLayout>
#include <QPointer>

#include <deque>
#include <memory>
#include <optional>

namespace ReportEngine {

class Report;
class ReportBand;
class ReportDataSource;
class ReportDocument;

// Produces a report into a document, one page per call of producePage(), so that a device may show
// pages as they come and let the event loop run in between. start() runs the report's
// beforePrint() event and takes the snapshot the production works from.
//
// Pagination: a band that does not fit in the rest of a page goes to the next one; a band with a
// memo is split across the pages where the page ends, unless the memo is printed whole and fits on
// a page; a band holding a sub-report moves whole to the next page when it fits there, or, when the
// band splits before its parts printed whole, only the sub-report moves on with what stands below
// it; whatever is taller than a page is split. A break of a group breaks every group inside it; a group kept
// together starts on a new page when it does not fit in the rest of the page but fits on a page.
// A group whose header is reprinted and that goes on from one page to the next prints its header
// again at the top of the next page, below the page header; those headers count as the top of the
// page, as the page header does.
class ReportProducer
{
public:
    explicit ReportProducer(Report &report);
    ~ReportProducer();

    void start();
    // Produces the next page; false once the last page is produced (the document is then complete).
    bool producePage();
    bool isFinished() const { return m_finished; }
    // Ends the production at its next need of a row, which then throws: a stop asked from inside
    // the reading of rows (events the data source lets through) reads no further.
    void stop() { m_stopped = true; }

    ReportDocument *document() const { return m_document.get(); }
    std::unique_ptr<ReportDocument> takeDocument();

private:
    struct Job
    {
        enum class Type { GroupHeader, GroupFooter, Detail, Summary } type;
        int group = -1;
        int row = -1;
    };

    bool nextJob(Job &job);
    int breakLevel(int previousRow, int row) const;
    int rowCount() const;
    bool hasRow(int row) const;
    int upcomingRow() const;
    BandContent process(const Job &job, bool &newPageFirst);
    double groupHeight(int group, int firstRow, double limit);
    void runEvent(const ReportBand *band);
    void beginPage();
    void reprintGroupHeaders(int row);
    void finishPage();
    bool place(BandContent &content);
    void addToPage(const BandContent &content);
    ReportBandLayout::Row rowContext(int row) const;

    QPointer<Report> m_report;
    QPageLayout m_pageLayout;
    const ReportDataSource *m_data = nullptr;
    std::unique_ptr<ReportDocument> m_document;
    QVector<CalcSlot> m_calcs;
    std::unique_ptr<ReportSnapshotBuilder> m_builder;
    ReportSnapshot m_snapshot;
    ReportTextMetrics m_metrics;
    std::unique_ptr<ReportBandLayout> m_layout;

    std::deque<Job> m_jobs;
    int m_nextRow = 0;
    bool m_jobsDone = false;
    std::optional<BandContent> m_carry;
    Job m_carryJob{};
    // Bookmarks of groups begun whose first content is not placed yet.
    QVector<ReportDocument::OutlineEntry> m_pendingOutline;
    // Per group: its header is placed and its footer not yet, so a new page continues it.
    QVector<bool> m_groupOpen;
    int m_lastRow = -1;
    bool m_finished = false;
    bool m_stopped = false;

    // The page being filled, encoded (millimetres from the top of the paper).
    QByteArray m_page;
    double m_left = 0;
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    double m_cursor = 0;
};

} // namespace ReportEngine
