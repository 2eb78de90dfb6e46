#pragma once

#include "reportengine/ReportTextSearch.h"

#include <QObject>
#include <QString>

namespace ReportEngine {
class ReportViewer;
}

// Finding a text in the pages of a preview: every occurrence on the page shown is marked, one of
// them is the current one, and stepping goes from occurrence to occurrence across pages (after the
// last comes the first again). While the viewer is still producing pages, each new page is searched
// as it comes; when nothing was found yet, the first occurrence that comes is shown.
class PreviewFind : public QObject
{
    Q_OBJECT
public:
    enum class Direction { Forward, Backward };

    explicit PreviewFind(ReportEngine::ReportViewer *viewer, QObject *parent = nullptr);

    // Shows the occurrence of `text` after (before) the current one. A text other than the last
    // one is searched anew; its first step goes to the first occurrence on or after (the last one
    // on or before) the page shown. An empty text finds nothing.
    void step(const QString &text, Direction direction);
    // Ends the search: no occurrence is marked any more.
    void clear();

    // "n de m" (the current occurrence and how many were found), "Não encontrado", or nothing when
    // there is no search.
    QString counterText() const;

signals:
    // counterText() changed, or may have.
    void counterChanged();

private:
    void searchNewPages();
    // Brings the search up to the pages produced; answers whether occurrences were added.
    bool searchDocument();
    int neighbour(Direction direction) const;
    void showCurrent();
    void markPageShown();

    ReportEngine::ReportViewer *m_viewer;
    ReportEngine::ReportTextSearch m_search;
    int m_current = -1; // index into m_search.hits()
};
