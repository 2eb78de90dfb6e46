#pragma once

#include "reportengine/ReportTextShaper_p.h"

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QString>

#include <memory>
#include <tuple>
#include <vector>

class QImage;
class QSaveFile;

namespace ReportEngine {

class ReportDocument;
class ReportPdfFont;
struct PagePrimitive;

// Writes a document's pages as a PDF file of its own: one text-showing operator per text (not one
// per glyph), fonts embedded as subsets with their text mapping (selectable, searchable text), the
// images once for all pages, every page's content compressed. Texts are placed by the same shaper
// as on screen and paper.
class ReportPdfWriter
{
public:
    explicit ReportPdfWriter(const ReportDocument &document);
    ~ReportPdfWriter();

    // Writes the whole file (replacing it only once it is complete). Throws ReportError when it
    // cannot be written.
    void write(const QString &fileName, const QString &title);

    // The same in steps, for a document that is still being produced: open() starts the file,
    // addPage() writes the next page from its stored bytes (ReportDocument::storedPage), which the
    // writer keeps nothing of, close() the rest once every page is written; the document gives the
    // styles and images. While the document is not complete, texts that print the page count are
    // written at close(), into a form that their page draws where they stand: a page keeps of them
    // only those few texts, encoded, until the count is known. A writer destroyed before close()
    // leaves no file.
    void open(const QString &fileName);
    void addPage(const QByteArray &storedPage);
    void close(const QString &title);

private:
    class Objects;
    using Primitives = QVector<PagePrimitive>;
    // A run of texts with page numbers, on a page written before the page count was known: its
    // primitives are bytes [from, to) of m_deferredPrimitives, encoded as in a stored page.
    struct DeferredRun
    {
        int page;
        qsizetype from, to;
        int form;
    };
    // The resources of a page that draws such runs: the shared ones and the page's forms.
    struct PageResources
    {
        int object;
        QByteArray forms;
    };

    QByteArray pageContent(const QByteArray &storedPage, int pageIndex);
    // The page count printed: the document's once it is complete, the pages written at close().
    int printedPageCount() const;
    void writeDeferredRuns();
    // The document's bookmarks, each pointing at its page; the reference of their root, or nothing
    // when the document has none.
    QByteArray writeOutline();
    void addTexts(QByteArray &content, qsizetype from, qsizetype to, int pageIndex);
    // A text with characters its style's font lacks; its left end, baseline and width in the
    // shaper's units.
    std::tuple<double, double, double> addFallbackText(QByteArray &content, QByteArray &outlines,
                                                       const PagePrimitive &p, const QString &text);
    // Glyphs of `raw` from (x, baseline), top-down page coordinates in the shaper's units: shown as
    // text, or added to `outlines` as shapes when the face cannot be embedded.
    void addGlyphs(QByteArray &content, QByteArray &outlines, int font, const QRawFont &raw, double x, double baseline,
                   const QVector<quint32> &glyphs, const QVector<qreal> &advances);
    void addShapes(QByteArray &content, qsizetype from, qsizetype to);
    void addImages(QByteArray &content, qsizetype from, qsizetype to);
    int writeImage(const QImage &image);
    // What shows a character no face has: a glyph of the style's face, and the text it stands for.
    struct Replacement
    {
        QRawFont face;
        quint32 glyph;
        QString character;
    };
    Replacement replacementGlyph(int style);
    int fontOf(const QRawFont &raw);
    // The font of a text shaped in `style`'s font (`raw`): the face is looked up once per style.
    int fontOfStyle(int style, const QRawFont &raw);
    // The fonts, then the resource dictionary every page shares.
    void writeResources();

    const ReportDocument &m_document;
    const double m_pageHeight; // points
    QString m_failure;
    std::unique_ptr<QSaveFile> m_file;
    int m_catalog = 0, m_pages = 0, m_info = 0;
    QByteArray m_mediaBox;
    QByteArray m_kids;
    QVector<int> m_pageObjects; // per page written, its object
    int m_pagesWritten = 0;
    bool m_closing = false;
    QVector<DeferredRun> m_deferred;
    QByteArray m_deferredPrimitives;
    QVector<PageResources> m_pageResources;
    ReportTextShaper m_shaper;
    ReportTextShaper::ShapedText m_shaped;
    Primitives m_primitives;
    std::unique_ptr<Objects> m_objects;
    int m_resources = 0;
    // Fonts by face, with their font object; images by document image, with their object.
    std::vector<std::unique_ptr<ReportPdfFont>> m_fonts;
    QVector<int> m_fontObjects;
    QHash<QString, int> m_fontOfFace;
    QVector<int> m_fontOfStyle; // -1 where not looked up yet
    QHash<int, int> m_imageObjects;
    // The text state of the text object being written.
    int m_textFont = -1;
    double m_textSize = 0;
    double m_lineX = 0, m_lineY = 0; // points
};

} // namespace ReportEngine
