#pragma once

#include "reportengine/ReportDocument.h"

#include <QVector>
#include <QRectF>
#include <QString>

#include <memory>

namespace ReportEngine {

class ReportTextMetrics;

// One occurrence of a searched text: its page (from 0) and the box of the characters found, in
// millimetres on that page.
struct ReportTextHit
{
    int pageIndex = -1;
    QRectF box;

    bool operator==(const ReportTextHit &o) const { return pageIndex == o.pageIndex && box == o.box; }
};

// A text looked for in the printed texts of a document's pages, page after page as they are
// produced.
//
// The search is literal (no pattern characters) and folds case and accents on both sides: letters
// compare in lower case, and accents and other combining marks are dropped (Â, á, ã → a; ç → c;
// ñ → n), so "camara" finds "CÂMARA". Nothing else is folded: spaces, digits and punctuation match
// as typed. An occurrence lies within one printed text; the page-number texts ("Página 3 de 12") are
// not searched, since the page box goes to a page.
//
// A hit's box is the part of its text's box that the found characters take: measured with the
// engine's text metrics (the fonts' design metrics, as every device draws them), placed by the
// text's alignment, one line high.
class ReportTextSearch
{
public:
    // An empty text, or one that folds to nothing, finds nothing.
    explicit ReportTextSearch(const QString &text = QString());
    ~ReportTextSearch();
    ReportTextSearch(ReportTextSearch &&) noexcept;
    ReportTextSearch &operator=(ReportTextSearch &&) noexcept;

    QString text() const { return m_text; }
    bool isEmpty() const { return m_folded.isEmpty(); }

    // Looks through the pages of `document` not looked through yet (all of them for another
    // document than last time, or for one that has fewer pages than were looked through). Returns
    // whether hits were added.
    bool update(const ReportDocument *document);

    // Every hit so far, in page order and, on a page, in drawing order.
    const QVector<ReportTextHit> &hits() const { return m_hits; }
    // Pages looked through so far.
    int pagesSearched() const { return m_pagesSearched; }

    // `text` as the search compares it (see the class comment).
    static QString folded(const QString &text);

private:
    void searchPage(const ReportDocument &document, int pageIndex);
    QRectF hitBox(const ReportDocument &document, const PagePrimitive &p, qsizetype from, qsizetype to);

    QString m_text;
    QString m_folded;
    const ReportDocument *m_document = nullptr;
    int m_pagesSearched = 0;
    QVector<ReportTextHit> m_hits;
    QVector<PagePrimitive> m_primitives; // room reused from page to page
    std::unique_ptr<ReportTextMetrics> m_metrics; // the engine's measures, kept out of the public header
};

} // namespace ReportEngine
