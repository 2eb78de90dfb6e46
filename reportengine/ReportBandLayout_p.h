#pragma once

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportSnapshot_p.h"

#include <QDateTime>
#include <QVector>

namespace ReportEngine {

class ReportDataSource;
class ReportTextMetrics;

// Internal to the engine: one printing of a band, laid out in millimetres from the band's top-left
// corner.
struct BandContent
{
    // A part printed whole (sub-report, memo printed whole) of a band split before such parts.
    struct WholePart
    {
        double top = 0;
        double bottom = 0;
    };

    double height = 0;
    // What must fit before the band may be split: the band's own height, or, when it is split
    // before its parts printed whole, at most what stands above the first of them.
    double minimumHeight = 0;
    bool keepWhole = false;
    int row = -1; // row the band printed for
    QVector<PagePrimitive> primitives;
    QVector<WholePart> wholeParts;

    // Where to split for a page end at `cut`: above the part printed whole that the cut would go
    // through, unless that part is taller than `pageHeight`.
    double cutBeforeWholeParts(double cut, double pageHeight) const;

    // Where splitAt(cut) divides the content: the lowest point at or above `cut` that no text or
    // image crosses, so that everything above it ends at or above `cut`. Zero when nothing fits
    // above `cut` (a text at the band's top is taller than `cut`).
    double splitPoint(double cut) const;

    // Cuts the content at splitPoint(cut): texts and images that would be cut move whole into the
    // rest, frames and rules are cut in two. Returns the rest (its coordinates from its own top)
    // and keeps the first part here. When nothing fits above `cut`, the cut is made at `cut`
    // regardless, so that the content always advances (the producer does so only on a page that
    // holds nothing else).
    BandContent splitAt(double cut);
};

// Lays out bands for one row: places elements, grows memos, regions and sub-reports, shifts the
// elements that follow them, stretches rules and frames to the height of their band.
class ReportBandLayout
{
public:
    struct Row
    {
        const ReportDataSource *data = nullptr;
        int row = -1;
        const QVector<CalcSlot> *calcs = nullptr;
    };

    // Texts shrunk to fit their box take their styles from `document`.
    ReportBandLayout(ReportTextMetrics &metrics, ReportDocument &document, const FormatSettings &format,
                     const QDateTime &printTime);

    BandContent layout(const BandSnapshot &band, const Row &row);
    // The height layout() would give, without producing the primitives.
    double measure(const BandSnapshot &band, const Row &row);

private:
    struct Placed
    {
        double top = 0;
        double height = 0;
        QStringList lines; // memo
        bool resolved = false;
    };

    double place(const QVector<ElementSnapshot> &elements, double declaredHeight, bool followContent, const Row &row,
                 double x, double y, QVector<PagePrimitive> *out);
    double naturalHeight(const ElementSnapshot &e, bool followContent, const Row &row, Placed &placed);
    double subReportHeight(const SubReportSnapshot &sub, double x, double y, QVector<PagePrimitive> *out);
    void draw(const ElementSnapshot &e, const Placed &placed, double containerHeight, bool followContent,
              const Row &row, double x, double y, QVector<PagePrimitive> *out);
    QString text(const ElementSnapshot &e, const Row &row);
    void shrinkToFit(const ElementSnapshot &e, PagePrimitive &p);

    ReportTextMetrics &m_metrics;
    ReportDocument &m_document;
    FormatPatterns m_format; // the display formats of this production, each read once
    QDateTime m_printTime;
    // While a band split before its parts printed whole is laid out: where those parts stand.
    QVector<BandContent::WholePart> *m_wholeParts = nullptr;
};

} // namespace ReportEngine
