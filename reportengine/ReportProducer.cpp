/*
 * Builds a report's pages one at a time from its bands and data rows. start() must run first,
 * since it sets up the document, the snapshot of the bands and the layout that later steps use.
 * Each producePage() call then pulls jobs (group headers, details, footers, summary) from a queue
 * that is filled row by row, lays each out as a band and places it at a cursor moving down the
 * page. What does not fit stays in m_carry and opens the next page. The snapshot is taken again
 * after each band event, so handlers can change what is printed while pages are being made.
 */
#include "reportengine/ReportProducer_p.h"

#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportError.h"
#include "reportengine/ReportGroup.h"

#include <QDateTime>
#include <QScopeGuard>

namespace ReportEngine {

namespace {
// Tolerance in millimetres for comparing heights, so that rounding in summed band heights does not
// push a band to the next page: 30.0005 still fits a room of 30.
constexpr double Epsilon = 0.001;
}

ReportProducer::ReportProducer(Report &report) : m_report(&report)
{}

ReportProducer::~ReportProducer() = default;

void ReportProducer::start()
{
    // Emitted before anything is read, so that a handler can still change the page layout or the
    // data source of this run.
    emit m_report->beforePrint();
    // What the production reads of the report itself is fixed here, after the owner's event.
    m_pageLayout = m_report->pageLayout();
    m_data = m_report->dataSource();
    m_document = std::make_unique<ReportDocument>(m_pageLayout.fullRect(QPageLayout::Millimeter).size());
    m_calcs.clear();
    m_builder = std::make_unique<ReportSnapshotBuilder>(*m_report, m_data, *m_document, m_calcs);
    m_snapshot = m_builder->take();
    m_layout = std::make_unique<ReportBandLayout>(m_metrics, *m_document, m_report->formatSettings(),
                                                  QDateTime::currentDateTime());
    m_jobs.clear();
    m_nextRow = 0;
    m_jobsDone = false;
    m_carry.reset();
    // No group is open until its header has been placed in full; one flag per group, outermost
    // first.
    m_groupOpen.fill(false, m_snapshot.groups.size());
    m_lastRow = -1;
    m_finished = false;
}

// Hands the document over and leaves m_document null. Producing a page dereferences it, so this is
// for after the last producePage() call.
std::unique_ptr<ReportDocument> ReportProducer::takeDocument()
{
    return std::move(m_document);
}

int ReportProducer::rowCount() const
{
    return m_data ? m_data->rowCount() : 0;
}

bool ReportProducer::hasRow(int row) const
{
    // Every step to another row asks here, so a stop request ends even a long group measurement
    // through this exception.
    if (m_stopped)
        throw ReportError(QStringLiteral("A geração das páginas foi interrompida."));
    return m_data && m_data->hasRow(row);
}

ReportBandLayout::Row ReportProducer::rowContext(int row) const
{
    // The row carries a pointer to the running totals, not a copy, so the order of updating
    // m_calcs and laying out a band matters.
    return ReportBandLayout::Row{m_data, row, &m_calcs};
}

// Returns the outermost group whose break field differs between the two rows, or -1 when none
// does. The groups inside it break too, even if their own values are equal: with groups by region
// and city, a new region gives 0 whatever the city.
int ReportProducer::breakLevel(int previousRow, int row) const
{
    for (int g = 0; g < m_snapshot.groups.size(); ++g) {
        const int field = m_snapshot.groups.at(g).breakField;
        if (m_data->value(previousRow, field) != m_data->value(row, field))
            return g;
    }
    return -1;
}

// Refills the queue only when it is empty, with the jobs of a single row, so rows are asked for as
// pages need them. Returns false once the summary has been handed out.
bool ReportProducer::nextJob(Job &job)
{
    if (m_jobs.empty() && !m_jobsDone) {
        const int groups = int(m_snapshot.groups.size());
        if (hasRow(m_nextRow)) {
            const int r = m_nextRow++;
            // The first row has no predecessor to compare with, so it opens all groups from level
            // 0.
            const int level = r == 0 ? 0 : breakLevel(r - 1, r);
            if (level >= 0) {
                if (r > 0) {
                    // Footers run from the innermost group outwards and take the previous row, the
                    // last of the groups they close. With two groups and a break at level 0 on row
                    // 5, the queue becomes footer 1 and footer 0 for row 4, header 0 and header 1
                    // for row 5, then detail 5.
                    for (int g = groups - 1; g >= level; --g)
                        m_jobs.push_back({Job::Type::GroupFooter, g, r - 1});
                }
                for (int g = level; g < groups; ++g)
                    m_jobs.push_back({Job::Type::GroupHeader, g, r});
            }
            m_jobs.push_back({Job::Type::Detail, -1, r});
        } else {
            const int rows = rowCount(); // all of them: the last row is known
            if (rows > 0) {
                for (int g = groups - 1; g >= 0; --g)
                    m_jobs.push_back({Job::Type::GroupFooter, g, rows - 1});
            }
            // The summary is queued even without data; its row is then -1.
            m_jobs.push_back({Job::Type::Summary, -1, rows - 1});
            m_jobsDone = true;
        }
    }
    if (m_jobs.empty())
        return false;
    job = m_jobs.front();
    m_jobs.pop_front();
    return true;
}

// The row the next page starts with: that of the carried content, else of the first queued job,
// else the next unread row. Past the end it is the last row, or -1 without data. It takes nothing
// from the queue.
int ReportProducer::upcomingRow() const
{
    if (m_carry)
        return m_carry->row;
    if (!m_jobs.empty())
        return m_jobs.front().row;
    return hasRow(m_nextRow) ? m_nextRow : rowCount() - 1;
}

void ReportProducer::runEvent(const ReportBand *band)
{
    if (!band->hasBeforePrintHandler())
        return;
    emit const_cast<ReportBand *>(band)->beforePrint();
    // Replaces the whole snapshot, so references into m_snapshot obtained before this call must
    // not be used after it.
    m_snapshot = m_builder->take();
}

// Updates totals, runs the band's event and lays the band out, in that order, so that handler and
// layout see current values. newPageFirst tells the caller to end the page before placing the
// result.
BandContent ReportProducer::process(const Job &job, bool &newPageFirst)
{
    newPageFirst = false;
    switch (job.type) {
    case Job::Type::GroupHeader: {
        const GroupSnapshot &group = m_snapshot.groups.at(job.group);
        // Totals belonging to this group restart here. The footers of the previous group were
        // queued earlier, so they have already printed the old values.
        for (CalcSlot &c : m_calcs) {
            if (c.resetGroup == group.source)
                c.value = 0;
        }
        // The page is not known yet, as the header may move to the next one; addToPage() fills in
        // the 0.
        if (const ReportGroup::OutlineTitle &title = group.source->outlineTitle())
            m_pendingOutline.append({title(*m_data, job.row), group.source->outlineLevel(), 0});
        runEvent(group.source->headerBand());
        // Looked up again because the event may have replaced the snapshot that `group` refers to.
        const GroupSnapshot &current = m_snapshot.groups.at(job.group);
        if (current.keepTogether && m_cursor > m_bodyTop + Epsilon) {
            const double emptyBody = m_bodyBottom - m_bodyTop;
            const double needed = groupHeight(job.group, job.row, emptyBody);
            // A new page helps only if the group does not fit here but fits an empty body. With 50
            // left of a 200 body, a group of 60 moves on, while one of 250 starts here and is
            // split.
            newPageFirst = needed > m_bodyBottom - m_cursor + Epsilon && needed <= emptyBody + Epsilon;
        }
        return m_layout->layout(current.header, rowContext(job.row));
    }
    case Job::Type::GroupFooter:
        runEvent(m_snapshot.groups.at(job.group).source->footerBand());
        return m_layout->layout(m_snapshot.groups.at(job.group).footer, rowContext(job.row));
    case Job::Type::Detail: {
        // Added before the layout, so a running total printed in the detail includes its own row.
        for (CalcSlot &c : m_calcs) {
            if (c.type == ElementData::CalcType::Count)
                c.value += 1;
            else
                c.value += m_data->value(job.row, c.field).toDouble();
        }
        runEvent(m_report->detailBand());
        return m_layout->layout(m_snapshot.detail, rowContext(job.row));
    }
    case Job::Type::Summary:
        runEvent(m_report->summaryBand());
        return m_layout->layout(m_snapshot.summary, rowContext(job.row));
    }
    return {};
}

// Measures the group from its header to its footer, nested headers and footers included, without
// placing anything. Once the sum passes `limit` it stops, so a larger result means only "too
// tall", not the full height.
double ReportProducer::groupHeight(int group, int firstRow, double limit)
{
    const int groups = int(m_snapshot.groups.size());
    double height = m_layout->measure(m_snapshot.groups.at(group).header, rowContext(firstRow));
    int row = firstRow;
    // Rows are asked for only while the group may still fit: a group kept together needs no more
    // rows than a page holds.
    for (; height <= limit && hasRow(row); ++row) {
        if (row > firstRow) {
            const int level = breakLevel(row - 1, row);
            // A break at this level or further out ends the group; `row` then stands one past its
            // last row, which is why the footers below use row - 1.
            if (level >= 0 && level <= group)
                break;
            if (level > group) {
                for (int g = groups - 1; g >= level; --g)
                    height += m_layout->measure(m_snapshot.groups.at(g).footer, rowContext(row - 1));
                for (int g = level; g < groups; ++g)
                    height += m_layout->measure(m_snapshot.groups.at(g).header, rowContext(row));
            }
        }
        height += m_layout->measure(m_snapshot.detail, rowContext(row));
    }
    for (int g = groups - 1; g >= group && height <= limit; --g)
        height += m_layout->measure(m_snapshot.groups.at(g).footer, rowContext(row - 1));
    return height;
}

void ReportProducer::beginPage()
{
    const QRectF paper = m_pageLayout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = m_pageLayout.margins(QPageLayout::Millimeter);
    m_page.resize(0); // keeps its room for the next page
    m_left = margins.left();
    const int row = upcomingRow();
    m_lastRow = row;
    runEvent(m_report->pageHeaderBand());
    const BandContent header = m_layout->layout(m_snapshot.pageHeader, rowContext(row));
    for (const PagePrimitive &p : header.primitives)
        ReportDocument::encode(m_page, p, m_left, margins.top());
    m_bodyTop = margins.top() + header.height;
    // The footer's height is reserved now, though the footer is laid out only in finishPage(),
    // when the last row on the page is known.
    m_bodyBottom = paper.height() - margins.bottom() - m_layout->measure(m_snapshot.pageFooter, rowContext(row));
    m_cursor = m_bodyTop;
    reprintGroupHeaders(row);
    // The body now starts below the reprinted headers, so place() still sees a page holding only
    // those as empty and does not send a tall band on from page to page.
    m_bodyTop = m_cursor;
}

void ReportProducer::reprintGroupHeaders(int row)
{
    for (int g = 0; g < m_snapshot.groups.size(); ++g) {
        auto *group = const_cast<ReportGroup *>(m_snapshot.groups.at(g).source);
        if (!m_groupOpen.at(g) || !group->reprintsHeader())
            continue;
        {
            // Set only while the event runs, so that a handler can tell a reprint from the first
            // print; the guard clears it even if the handler throws.
            group->m_headerReprinted = true;
            const auto reset = qScopeGuard([group] { group->m_headerReprinted = false; });
            runEvent(group->headerBand());
        }
        const BandContent header = m_layout->layout(m_snapshot.groups.at(g).header, rowContext(row));
        // A page too short for the header and some content goes on without it.
        if (header.height > m_bodyBottom - m_cursor + Epsilon)
            continue;
        for (const PagePrimitive &p : header.primitives)
            ReportDocument::encode(m_page, p, m_left, m_cursor);
        m_cursor += header.height;
    }
}

void ReportProducer::finishPage()
{
    const BandContent footer = m_layout->layout(m_snapshot.pageFooter, rowContext(m_lastRow));
    for (const PagePrimitive &p : footer.primitives)
        ReportDocument::encode(m_page, p, m_left, m_bodyBottom);
    m_document->appendPage(m_page);
    m_page.resize(0); // keeps its room for the next page
}

void ReportProducer::addToPage(const BandContent &content)
{
    if (!content.primitives.isEmpty()) { // the groups begun start where their first content prints
        for (ReportDocument::OutlineEntry &entry : m_pendingOutline) {
            // The current page is appended only in finishPage(), so the count is its zero-based
            // index: with 3 pages stored, the entry gets 3.
            entry.page = m_document->pageCount();
            m_document->addOutlineEntry(entry);
        }
        m_pendingOutline.clear();
    }
    for (const PagePrimitive &p : content.primitives)
        ReportDocument::encode(m_page, p, m_left, m_cursor);
    m_cursor += content.height;
    if (content.row >= 0)
        m_lastRow = content.row;
}

// Places what it can of `content` on the page; true when all of it is placed.
bool ReportProducer::place(BandContent &content)
{
    const double room = m_bodyBottom - m_cursor;
    if (content.height <= room + Epsilon) {
        addToPage(content);
        return true;
    }
    const bool pageEmpty = m_cursor <= m_bodyTop + Epsilon;
    const double pageHeight = m_bodyBottom - m_bodyTop;
    const bool fitsOnPage = content.height <= pageHeight + Epsilon;
    // Parts printed whole that the page end would cut go on to the next page.
    double cut = content.cutBeforeWholeParts(room, pageHeight);
    // On an empty page something must be placed, even if it cuts a part meant to stay whole;
    // otherwise the same content would be carried on forever.
    if (pageEmpty && cut <= Epsilon)
        cut = room;
    bool split;
    // A band kept whole is split only when it starts an empty page or is taller than a full body.
    if (content.keepWhole)
        split = pageEmpty || !fitsOnPage;
    else
        split =
            pageEmpty || (content.primitives.size() > 0 && cut > Epsilon && cut + Epsilon >= content.minimumHeight &&
                          content.height > content.minimumHeight + Epsilon);
    if (pageEmpty && room <= Epsilon)
        throw ReportError(
            QStringLiteral("O cabeçalho e o rodapé de página não deixam espaço para o conteúdo do relatório."));
    // A band whose first texts are taller than the room left goes on whole to the next page: cut
    // there, its texts would run into the page footer.
    if (!pageEmpty && content.splitPoint(cut) <= Epsilon)
        split = false;
    if (!split || room <= Epsilon)
        return false;
    // `content` keeps the part above the cut, which is placed now; the rest takes its place in the
    // caller's m_carry and opens the next page.
    BandContent rest = content.splitAt(cut);
    addToPage(content);
    content = rest;
    return false;
}

// Makes one page and returns whether more follow, so the call that makes the last page already
// returns false.
bool ReportProducer::producePage()
{
    if (m_finished)
        return false;
    beginPage();
    for (;;) {
        if (!m_carry) {
            Job job;
            if (!nextJob(job))
                break;
            bool newPageFirst = false;
            m_carry = process(job, newPageFirst);
            m_carryJob = job;
            // The header is already laid out and waits in m_carry; the next call places it without
            // running its event or resetting its totals again.
            if (newPageFirst)
                break;
        }
        if (!place(*m_carry))
            break;
        m_carry.reset();
        // The flags change only once the band is placed to its end. A header split over two pages
        // is therefore not reprinted above its own remainder, while a group whose footer is
        // carried over still counts as open.
        if (m_carryJob.type == Job::Type::GroupHeader)
            m_groupOpen[m_carryJob.group] = true;
        else if (m_carryJob.type == Job::Type::GroupFooter)
            m_groupOpen[m_carryJob.group] = false;
    }
    finishPage();
    if (!m_carry && m_jobs.empty() && m_jobsDone) {
        m_finished = true;
        m_document->setComplete();
    }
    return !m_finished;
}

} // namespace ReportEngine
