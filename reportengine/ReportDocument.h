#pragma once

#include "compat/QtCompat.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QVector>
#include <QSizeF>
#include <QString>

#include <memory>

namespace ReportEngine {

class ReportPageStore;

// One thing drawn on a page. Coordinates are millimetres from the top-left corner of the paper.
struct PagePrimitive
{
    enum class Kind : quint8 {
        Text, // `text` in the box x, y, w, h, top-aligned, with `alignment`
        PageNumber, // like Text; `text` is a pattern with %1 (page) and %2 (page count)
        Rect, // the box, filled and/or framed by its style
        Line, // from (x, y) to (x + w, y + h)
        Image // image number `image` drawn into the box
    };

    Kind kind = Kind::Text;
    Qt::Alignment alignment = Qt::AlignLeft;
    int style = 0;
    double x = 0, y = 0, w = 0, h = 0;
    QString text;
    int image = -1;
};

// How primitives of one kind look: the font and colour of texts, the pen of lines and frames
// (width in points, zero for none) and the fill of rectangles (invalid for none).
struct PageStyle
{
    QFont font;
    QColor color = Qt::black;
    double penWidth = 0;
    QColor fill;

    // The style of a text in `font`: black, no pen, no fill.
    static PageStyle forText(const QFont &font) { return PageStyle{font, Qt::black, 0, QColor()}; }

    bool operator==(const PageStyle &o) const
    {
        return font == o.font && color == o.color && penWidth == o.penWidth && fill == o.fill;
    }
};

inline size_t qHash(const PageStyle &s, size_t seed = 0)
{
    return qHashMulti(seed, s.font, s.color.rgba(), s.penWidth, s.fill.isValid() ? s.fill.rgba() : 0u);
}

// The pages of one production. Each page is kept encoded in a compact byte string (a few bytes per
// primitive, texts in place) and decoded again when a device draws it; styles and images are shared
// by all pages. Past a few megabytes the pages go to a temporary file of the process, with the pages
// last read at hand, so that the memory a document holds does not grow with the report; the file
// goes with the document. The page count is known once the production is complete.
class ReportDocument
{
public:
    explicit ReportDocument(const QSizeF &pageSizeMm);
    ~ReportDocument();
    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    QSizeF pageSize() const { return m_pageSize; }
    int pageCount() const;
    bool isComplete() const { return m_complete; }

    // The primitives of page `index` (from 0), with texts of their own. Reading a page throws
    // ReportError when the page cannot be read back from the temporary file (a disk error).
    QVector<PagePrimitive> page(int index) const;
    // The same into `primitives`, whose room is reused, without copying the texts: they lie in
    // `stored`, the page's stored bytes, which the caller keeps while it uses them.
    void readPage(int index, QVector<PagePrimitive> &primitives, QByteArray &stored) const;
    // The primitives of stored page bytes, texts left in `stored`.
    static void decodePage(const QByteArray &stored, QVector<PagePrimitive> &primitives);
    // The text of a primitive as printed: page-number patterns filled in ("?" for a count not yet
    // known).
    QString printedText(const PagePrimitive &primitive, int pageIndex) const;
    // The same on page `pageIndex` of `pageCount` pages (-1 while not known).
    static QString printedText(const PagePrimitive &primitive, int pageIndex, int pageCount);
    // Every printed text of a page, in drawing order; the list outlives the document.
    QStringList pageTexts(int index) const;

    // The end of the run of primitives from `from` that devices draw in one go: the same style and
    // kind (texts and page numbers together).
    static qsizetype drawnAlikeUntil(const QVector<PagePrimitive> &primitives, qsizetype from);

    const PageStyle &style(int index) const { return m_styles.at(index); }
    const QImage &image(int index) const { return m_images.at(index); }
    int styleCount() const { return int(m_styles.size()); }
    int imageCount() const { return int(m_images.size()); }
    // The stored bytes of page `index`, shared rather than copied; empty for a page forgotten.
    QByteArray storedPage(int index) const;

    // Building, by the producer.
    int addStyle(const PageStyle &style);
    int addImage(const QImage &image);
    // Appends primitive `p`, moved by (dx, dy), to an encoded page.
    static void encode(QByteArray &page, const PagePrimitive &p, double dx = 0, double dy = 0);
    // Throws ReportError when the page cannot be kept (a temporary folder full or not writable).
    void appendPage(const QByteArray &encoded);
    void setComplete() { m_complete = true; }
    // The bookmarks of the document, in the order their pages were produced: a title, its depth
    // (0 at the top; an entry goes under the last entry one level up) and the page (from 0) it
    // points at.
    struct OutlineEntry
    {
        QString title;
        int level = 0;
        int page = 0;
    };
    void addOutlineEntry(const OutlineEntry &entry) { m_outline.append(entry); }
    const QVector<OutlineEntry> &outline() const { return m_outline; }
    // Forgets what the pages before `index` hold, once another device has them (a PDF written as
    // the pages come): the page count stays, those pages read empty. The pages lock themselves:
    // the PDF device's thread calls storedPage() and this while the production appends pages.
    void forgetPagesBefore(int index);

    // Bytes of the encoded pages: all of them, and those the document holds in memory now.
    qint64 encodedSize() const;
    qint64 pageBytesInMemory() const;

private:
    QSizeF m_pageSize;
    std::unique_ptr<ReportPageStore> m_pages;
    QVector<PageStyle> m_styles;
    QHash<PageStyle, int> m_styleIndex;
    QVector<QImage> m_images;
    bool m_complete = false;
    QVector<OutlineEntry> m_outline;
};

} // namespace ReportEngine
