/*
 * Keeps a text search in step with the pages of a report viewer and turns its hits into
 * highlights, a current occurrence and a counter text. Stepping and newly added pages both go
 * through searchDocument() first, so that m_current is a valid index or -1 before neighbour()
 * picks from it. The binary searches rely on the hits being ordered by page. Hits count pages from
 * 0, the viewer from 1.
 */
#include "forms/PreviewFind.h"

#include "reportengine/Report.h"
#include "reportengine/ReportViewer.h"

#include <algorithm>

using ReportEngine::ReportTextHit;
using ReportEngine::ReportTextSearch;
using ReportEngine::ReportViewer;

namespace {

// std::lower_bound passes the element first and std::upper_bound passes the value first, hence two
// comparators.
bool pageBefore(const ReportTextHit &hit, int pageIndex)
{
    return hit.pageIndex < pageIndex;
}

bool pageAfter(int pageIndex, const ReportTextHit &hit)
{
    return pageIndex < hit.pageIndex;
}

} // namespace

PreviewFind::PreviewFind(ReportViewer *viewer, QObject *parent) : QObject(parent), m_viewer(viewer)
{
    connect(viewer, &ReportViewer::pagesAdded, this, &PreviewFind::searchNewPages);
    connect(viewer, &ReportViewer::pageChanged, this, &PreviewFind::markPageShown);
}

void PreviewFind::step(const QString &text, Direction direction)
{
    if (text != m_search.text()) {
        m_search = ReportTextSearch(text);
        // The old index pointed into the hits of the previous text.
        m_current = -1;
    }
    searchDocument();
    m_current = neighbour(direction);
    showCurrent();
}

void PreviewFind::clear()
{
    m_search = ReportTextSearch();
    m_current = -1;
    // With no hits left this hands the viewer an empty list, which removes the marks.
    markPageShown();
    emit counterChanged();
}

void PreviewFind::searchNewPages()
{
    if (m_search.isEmpty() || !searchDocument())
        return;
    if (m_current < 0) {
        m_current = neighbour(Direction::Forward);
        showCurrent();
    } else {
        emit counterChanged();
    }
}

bool PreviewFind::searchDocument()
{
    const bool added = m_search.update(m_viewer->document());
    if (m_current >= m_search.hits().size()) // the pages were produced anew
        m_current = -1;
    return added;
}

// From the current occurrence when it is on the page shown, else from the page shown.
int PreviewFind::neighbour(Direction direction) const
{
    const QVector<ReportTextHit> &hits = m_search.hits();
    const int count = int(hits.size());
    if (count == 0)
        return -1;
    const int shown = m_viewer->absolutePageNo() - 1;
    // Adding count - 1 steps back without going negative: with 5 hits, index 0 gives (0 + 4) % 5 =
    // 4.
    if (m_current >= 0 && hits.at(m_current).pageIndex == shown)
        return (m_current + (direction == Direction::Forward ? 1 : count - 1)) % count;
    // With hits on pages 0, 2, 2, 5 and page 3 shown, forward gives index 3 and backward index 2.
    if (direction == Direction::Forward) {
        const auto next = std::lower_bound(hits.begin(), hits.end(), shown, pageBefore);
        return next == hits.end() ? 0 : int(next - hits.begin());
    }
    const auto after = std::upper_bound(hits.begin(), hits.end(), shown, pageAfter);
    return after == hits.begin() ? count - 1 : int(after - hits.begin()) - 1;
}

void PreviewFind::showCurrent()
{
    if (m_current >= 0) {
        const ReportTextHit &hit = m_search.hits().at(m_current);
        m_viewer->gotoPage(hit.pageIndex + 1); // marks the page when it changes
        // Needed when the hit is on the page already shown.
        markPageShown();
        m_viewer->ensureVisible(hit.box);
    } else {
        markPageShown();
    }
    emit counterChanged();
}

void PreviewFind::markPageShown()
{
    const QVector<ReportTextHit> &hits = m_search.hits();
    const int shown = m_viewer->absolutePageNo() - 1;
    const auto first = std::lower_bound(hits.begin(), hits.end(), shown, pageBefore);
    const auto last = std::upper_bound(first, hits.end(), shown, pageAfter);
    QVector<QRectF> boxes;
    for (auto hit = first; hit != last; ++hit)
        boxes.append(hit->box);
    // The viewer wants an index within this page's boxes: hits 4 to 6 with m_current 5 give 1.
    const int current = m_current >= int(first - hits.begin()) && m_current < int(last - hits.begin())
                            ? m_current - int(first - hits.begin())
                            : -1;
    m_viewer->setHighlights(shown + 1, boxes, current);
}

QString PreviewFind::counterText() const
{
    if (m_search.isEmpty())
        return QString();
    if (m_search.hits().isEmpty())
        return tr("Não encontrado");
    return tr("%1 de %2").arg(m_current + 1).arg(m_search.hits().size());
}
