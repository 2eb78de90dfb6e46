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
class QIODevice;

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

private:
    class Objects;
    using Primitives = QVector<PagePrimitive>;

    QByteArray pageContent(int pageIndex);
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
    int fontOf(const QRawFont &raw);
    // The font of a text shaped in `style`'s font (`raw`): the face is looked up once per style.
    int fontOfStyle(int style, const QRawFont &raw);
    // The fonts, then the resource dictionary every page shares.
    void writeResources();

    const ReportDocument &m_document;
    const double m_pageHeight; // points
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
