/*
 * Turns a band snapshot and a data row into draw primitives placed from the band's top, and splits
 * such content at page breaks. layout() and measure() share place(), which measures the elements,
 * resolves their anchors, settles the container's height and, when given an output list, has
 * draw() fill it. Regions and sub-reports lead back into place() both while measuring and while
 * drawing. m_wholeParts is set only while layout() has to record the parts printed whole.
 */
#include "reportengine/ReportBandLayout_p.h"

#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportTextMetrics_p.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ReportEngine {

namespace {

using Kind = ElementData::Kind;
using Primitive = PagePrimitive;
// Tolerance for rounding in positions, so that a part ending exactly at a cut counts as fitting
// above it.
constexpr double Epsilon = 0.001;
constexpr double ShrinkStep = 0.1; // points
constexpr double SmallestShrunk = 1; // points

// Texts, images and horizontal lines are never cut: each belongs to one side of a page break.
bool isAtomic(const Primitive &p)
{
    return p.kind == Primitive::Kind::Text || p.kind == Primitive::Kind::PageNumber ||
           p.kind == Primitive::Kind::Image || p.h == 0;
}

// Clips a frame or vertical line to the strip [from, to) of the band; false when nothing is left.
bool clipToStrip(Primitive &p, double from, double to)
{
    // A frame from 10 to 40 cut at 25 becomes 10 to 25 in the upper strip and 25 to 40 in the
    // lower one.
    const double top = std::max(p.y, from);
    const double bottom = std::min(p.y + p.h, to);
    if (bottom <= top + Epsilon)
        return false;
    p.y = top;
    p.h = bottom - top;
    return true;
}

} // namespace

// Returns the height that stays above the break, or 0 when a text crossing the cut starts at the
// very top and so leaves nothing to keep.
double BandContent::splitPoint(double cut) const
{
    // A text kept above the split point ends at or above `cut`: one that would go past it
    // starts below the split point.
    double origin = cut;
    for (const Primitive &p : primitives) {
        // The test is against the cut, not the lowered origin. With a cut at 50, a line from 48 to
        // 52 lowers the origin to 48, while a line from 45 to 49 beside it still stays above,
        // because it ends before the cut.
        if (isAtomic(p) && p.h > 0 && p.y < cut - Epsilon && p.y + p.h > cut + Epsilon)
            origin = std::min(origin, p.y);
    }
    return origin > Epsilon ? origin : 0;
}

// Keeps the upper piece in this object and returns the lower one, moved up so that its top is 0.
// The two heights add up to the old height.
BandContent BandContent::splitAt(double cut)
{
    double origin = splitPoint(cut);
    // With no usable split point the cut itself is taken, so that the split still makes progress;
    // the text that starts at the top then stays whole in the upper piece.
    if (origin <= Epsilon)
        origin = cut;

    BandContent rest;
    rest.keepWhole = keepWhole;
    rest.row = row;
    rest.height = height - origin;
    QVector<Primitive> first;
    for (const Primitive &p : std::as_const(primitives)) {
        if (isAtomic(p)) {
            // The start alone decides the side of an uncut primitive, which agrees with the choice
            // made in splitPoint().
            if (p.y < origin - Epsilon) {
                first.append(p);
            } else {
                Primitive moved = p;
                moved.y -= origin;
                rest.primitives.append(moved);
            }
            continue;
        }
        Primitive upper = p;
        if (clipToStrip(upper, 0, origin))
            first.append(upper);
        // A frame that spans the split is clipped twice, once for each piece.
        Primitive lower = p;
        if (clipToStrip(lower, origin, height)) {
            lower.y -= origin;
            rest.primitives.append(lower);
        }
    }
    QVector<WholePart> upperParts;
    for (const WholePart &part : std::as_const(wholeParts)) {
        // A part from 40 to 90 split at 60 goes on as 0 to 30 in the rest and leaves no entry in
        // the upper piece.
        if (part.bottom <= origin + Epsilon)
            upperParts.append(part);
        else
            rest.wholeParts.append({std::max(0.0, part.top - origin), part.bottom - origin});
    }
    // The members are replaced only now, because the loops and the rest's height above read the
    // old values.
    primitives = first;
    wholeParts = upperParts;
    height = origin;
    return rest;
}

// Moves the cut up to the top of a whole part that it would go through. With a cut at 200 and a
// page of 250, a part from 180 to 240 gives 180; a part taller than the page does not move the
// cut. Later parts are tested against the cut as already lowered.
double BandContent::cutBeforeWholeParts(double cut, double pageHeight) const
{
    for (const WholePart &part : wholeParts) {
        if (part.top < cut - Epsilon && part.bottom > cut + Epsilon && part.bottom - part.top <= pageHeight + Epsilon)
            cut = std::min(cut, part.top);
    }
    return cut;
}

ReportBandLayout::ReportBandLayout(ReportTextMetrics &metrics, ReportDocument &document, const FormatSettings &format,
                                   const QDateTime &printTime)
    : m_metrics(metrics), m_document(document), m_format(format), m_printTime(printTime)
{}

BandContent ReportBandLayout::layout(const BandSnapshot &band, const Row &row)
{
    BandContent content;
    content.row = row.row;
    content.minimumHeight = band.height;
    // A band that may split before its whole parts is not itself kept whole; its parts are
    // recorded instead.
    content.keepWhole = band.keepWhole && !band.splitsBeforeWholeParts;
    if (!band.visible)
        return content;
    m_wholeParts = band.keepWhole && band.splitsBeforeWholeParts ? &content.wholeParts : nullptr;
    content.height = place(band.elements, band.height, band.followContent, row, 0, 0, &content.primitives);
    // The pointer leads into the local content, so it must not outlive this call.
    m_wholeParts = nullptr;
    if (!content.wholeParts.isEmpty()) {
        // What stands above the first part printed whole must fit before the band may be split.
        double firstPart = content.height;
        // Parts are recorded in drawing order, which need not be top to bottom, hence the search
        // for the smallest top.
        for (const BandContent::WholePart &part : std::as_const(content.wholeParts))
            firstPart = std::min(firstPart, part.top);
        double above = 0;
        for (const Primitive &p : std::as_const(content.primitives)) {
            // With the first whole part at 30, labels ending at 12 and 28 make 28 the height
            // needed above it; a label ending at 35 does not count.
            if (p.y + p.h <= firstPart + Epsilon)
                above = std::max(above, p.y + p.h);
        }
        content.minimumHeight = std::min(content.minimumHeight, above);
    }
    return content;
}

// Gives the height that layout() would use, without drawing. A band that does not stretch answers
// with its declared height and so saves the wrapping of its texts.
double ReportBandLayout::measure(const BandSnapshot &band, const Row &row)
{
    if (!band.visible)
        return 0;
    if (!band.stretches)
        return band.height;
    return place(band.elements, band.height, band.followContent, row, 0, 0, nullptr);
}

// Works in a fixed order: natural heights, then tops, which depend on the anchors' heights, then
// the container's height, and last the drawing, which needs all three. Returns the container's
// height; a null `out` only measures.
double ReportBandLayout::place(const QVector<ElementSnapshot> &elements, double declaredHeight, bool followContent,
                               const Row &row, double x, double y, QVector<PagePrimitive> *out)
{
    const qsizetype n = elements.size();
    QVector<Placed> placed(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (elements.at(i).d.visible)
            placed[i].height = naturalHeight(elements.at(i), followContent, row, placed[i]);
    }
    // Tops: an element shifted relative to another keeps its distance to that one's bottom; a
    // hidden anchor takes no room.
    auto resolve = [&](auto &&self, qsizetype i, int depth) -> void {
        Placed &p = placed[i];
        if (p.resolved)
            return;
        const ElementSnapshot &e = elements.at(i);
        p.top = e.d.top;
        // The depth limit ends the recursion if anchors form a circle, as a real chain cannot be
        // longer than the number of elements.
        if (e.anchor >= 0 && e.anchor != i && depth < n) {
            // The anchor is resolved first, wherever it stands in the list.
            self(self, e.anchor, depth + 1);
            const ElementSnapshot &a = elements.at(e.anchor);
            const Placed &ap = placed.at(e.anchor);
            const double anchorBottom = ap.top + (a.d.visible ? ap.height : 0);
            // An anchor designed from 10 to 15 and an element designed at 18 are 3 apart. If the
            // anchor grows to a height of 12 it ends at 22 and the element moves to 25; if it is
            // hidden the element moves to 13.
            p.top = anchorBottom + (e.d.top - (a.d.top + a.d.height));
        }
        p.resolved = true;
    };
    for (qsizetype i = 0; i < n; ++i)
        resolve(resolve, i, 0);

    double height = declaredHeight;
    if (followContent && n > 0) {
        double contentBottom = 0;
        double designBottom = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const ElementSnapshot &e = elements.at(i);
            // An element that stretches with its parent takes its height from the result, so it
            // cannot help to decide it.
            if (e.d.stretchWithParent)
                continue;
            // Hidden elements count in the design but not in the content, so hiding the lowest one
            // lets the container shrink.
            designBottom = std::max(designBottom, e.d.top + e.d.height);
            if (e.d.visible)
                contentBottom = std::max(contentBottom, placed.at(i).top + placed.at(i).height);
        }
        // The free space below the lowest element is kept. Declared at 30 with a design bottom of
        // 25, a container whose content ends at 40 becomes 45 high.
        height = contentBottom + std::max(0.0, declaredHeight - designBottom);
    }
    if (out) {
        for (qsizetype i = 0; i < n; ++i) {
            if (elements.at(i).d.visible)
                draw(elements.at(i), placed.at(i), height, followContent, row, x, y, out);
        }
    }
    return height;
}

double ReportBandLayout::naturalHeight(const ElementSnapshot &e, bool followContent, const Row &row, Placed &placed)
{
    switch (e.d.kind) {
    case Kind::Memo: {
        // The wrapped lines are kept in `placed`, so that draw() puts out the same lines that were
        // measured here.
        placed.lines = m_metrics.wrap(e.d.font, text(e, row), e.d.width, e.d.keepEmptyLines);
        const double lineHeight = m_metrics.lineHeight(e.d.font);
        // A box of 10 with lines of 4 holds two lines, and five lines make it grow by three lines
        // to 22. At least one line counts as fitting, even in a box lower than a line.
        const qsizetype fit = std::max<qsizetype>(1, qsizetype(std::floor((e.d.height + Epsilon) / lineHeight)));
        if (placed.lines.size() <= fit)
            return e.d.height;
        if (!followContent) {
            // In a container of fixed height the lines past the box are dropped.
            placed.lines = placed.lines.mid(0, fit);
            return e.d.height;
        }
        return e.d.height + double(placed.lines.size() - fit) * lineHeight;
    }
    case Kind::Region:
        return place(e.children, e.d.height, followContent, row, 0, 0, nullptr);
    case Kind::SubReport:
        return e.subReport ? subReportHeight(*e.subReport, 0, 0, nullptr) : 0;
    default:
        return e.d.height;
    }
}

double ReportBandLayout::subReportHeight(const SubReportSnapshot &sub, double x, double y, QVector<PagePrimitive> *out)
{
    // A private copy of the totals: the sub-report is walked once to measure and again to draw,
    // and both must start from the same values.
    QVector<CalcSlot> calcs = sub.calcs;
    const int rows = sub.data ? sub.data->rowCount() : 0;
    double height = 0;
    auto add = [&](const BandSnapshot &band, int r) {
        if (!band.visible)
            return;
        const Row context{sub.data, r, &calcs};
        // Each band starts where the one before it ended.
        height += place(band.elements, band.height, band.followContent, context, x, y + height, out);
    };
    // The title reads the first row, before anything has been added to the totals. Row -1 stands
    // for no data and makes the fields empty.
    add(sub.title, rows > 0 ? 0 : -1);
    for (int r = 0; r < rows; ++r) {
        // The totals are updated before the detail is placed, so they include the current row:
        // values 10 and 5 show as 10 and then 15.
        for (CalcSlot &c : calcs) {
            if (c.type == ElementData::CalcType::Count)
                c.value += 1;
            else
                c.value += sub.data->value(r, c.field).toDouble();
        }
        add(sub.detail, r);
    }
    // The summary reads the last row, or row -1 when there are none.
    add(sub.summary, rows - 1);
    return height;
}

void ReportBandLayout::draw(const ElementSnapshot &e, const Placed &placed, double containerHeight, bool followContent,
                            const Row &row, double x, double y, QVector<PagePrimitive> *out)
{
    const double left = x + e.d.left;
    const double top = y + placed.top;
    // In a container 40 high, a stretched element whose top is at 5 gets a height of 35.
    const double height = e.d.stretchWithParent ? std::max(0.0, containerHeight - placed.top) : placed.height;
    Primitive p;
    p.style = e.style;
    switch (e.d.kind) {
    case Kind::Label:
    case Kind::DataText:
    case Kind::Calc:
    case Kind::SystemVariable: {
        const QString t = text(e, row);
        if (t.isEmpty())
            return;
        // A page number text still holds markers such as %1, so its width is not yet that of the
        // printed text; automatic sizing and shrinking leave it alone.
        const bool pageNumber =
            e.d.kind == Kind::SystemVariable && (e.d.systemVariable == ElementData::SystemVariable::PageNumber ||
                                                 e.d.systemVariable == ElementData::SystemVariable::PageNumberOfCount);
        p.kind = pageNumber ? Primitive::Kind::PageNumber : Primitive::Kind::Text;
        p.alignment = e.d.alignment;
        p.text = t;
        p.x = left;
        p.w = e.d.width;
        if (e.d.autoSize && !pageNumber) {
            p.w = m_metrics.width(e.d.font, t);
            // A text 25 wide in a box of 40 moves right by 15 when aligned right and by 7.5 when
            // centred.
            if (e.d.alignment & Qt::AlignRight)
                p.x = left + e.d.width - p.w;
            else if (e.d.alignment & Qt::AlignHCenter)
                p.x = left + (e.d.width - p.w) / 2;
        }
        p.y = top;
        p.h = height;
        // This must follow the setting of the text and the top, as it measures the one and shifts
        // the other.
        if (e.d.shrinkToFit && !pageNumber && !e.d.autoSize)
            shrinkToFit(e, p);
        out->append(p);
        return;
    }
    case Kind::Memo: {
        if (m_wholeParts && e.d.printWhole)
            m_wholeParts->append({top, top + height});
        const double lineHeight = m_metrics.lineHeight(e.d.font);
        p.kind = Primitive::Kind::Text;
        p.alignment = e.d.alignment;
        p.x = left;
        p.w = e.d.width;
        p.h = lineHeight;
        // Each line is a primitive of its own, so that a page break can fall between two lines.
        // Blank lines keep their room but draw nothing.
        for (qsizetype i = 0; i < placed.lines.size(); ++i) {
            if (placed.lines.at(i).isEmpty())
                continue;
            p.y = top + double(i) * lineHeight;
            p.text = placed.lines.at(i);
            out->append(p);
        }
        return;
    }
    case Kind::Shape:
        if (!e.d.border && !e.d.fillColor.isValid())
            return;
        p.kind = Primitive::Kind::Rect;
        p.x = left;
        p.y = top;
        p.w = e.d.width;
        p.h = height;
        out->append(p);
        return;
    case Kind::Line: {
        p.kind = Primitive::Kind::Line;
        using Pos = ElementData::LinePosition;
        const Pos pos = e.d.linePosition;
        const bool vertical = pos == Pos::Left || pos == Pos::Right;
        p.x = pos == Pos::Right ? left + e.d.width : left;
        p.y = pos == Pos::Bottom ? top + height : top;
        // A horizontal line gets height 0, which is what keeps it from being cut at a page break.
        p.w = vertical ? 0 : e.d.width;
        p.h = vertical ? height : 0;
        out->append(p);
        return;
    }
    case Kind::Image: {
        if (e.image < 0)
            return;
        QSizeF size(e.d.width, e.d.height);
        if (!e.d.stretch) {
            size = e.imageSize;
        } else if (e.d.keepAspectRatio && !e.imageSize.isEmpty()) {
            // A square image in a box 40 wide and 20 high becomes 20 by 20, and centring then
            // moves it right by 10.
            size = e.imageSize.scaled(size, Qt::KeepAspectRatio);
        }
        p.kind = Primitive::Kind::Image;
        p.image = e.image;
        p.x = e.d.center ? left + (e.d.width - size.width()) / 2 : left;
        p.y = e.d.center ? top + (e.d.height - size.height()) / 2 : top;
        p.w = size.width();
        p.h = size.height();
        out->append(p);
        return;
    }
    case Kind::Region: {
        // The frame goes into the list before the children, which therefore follow it in drawing
        // order.
        if (e.d.border || e.d.fillColor.isValid()) {
            p.kind = Primitive::Kind::Rect;
            p.x = left;
            p.y = top;
            p.w = e.d.width;
            p.h = height;
            out->append(p);
        }
        // The children are placed a second time, now at their real position; the first pass in
        // naturalHeight() only gave the height.
        place(e.children, e.d.height, followContent, row, left, top, out);
        return;
    }
    case Kind::SubReport: {
        if (!e.subReport)
            return;
        // The sub-report is one part printed whole; its own memos are inside that part.
        QVector<BandContent::WholePart> *wholeParts = std::exchange(m_wholeParts, nullptr);
        if (wholeParts)
            wholeParts->append({top, top + height});
        subReportHeight(*e.subReport, left, top, out);
        // Recording resumes for the elements that follow the sub-report.
        m_wholeParts = wholeParts;
        return;
    }
    }
}

// Reduces the font until the text fits the width or the size reaches the smallest allowed, and
// registers the new font as a style of the document.
void ReportBandLayout::shrinkToFit(const ElementSnapshot &e, PagePrimitive &p)
{
    const double width = m_metrics.width(e.d.font, p.text);
    if (width <= e.d.width)
        return;
    // The advances scale with the size: the first guess fits but for rounding.
    QFont font = e.d.font;
    // At 10 points, a text 60 wide in a box of 50 gives 8.33, rounded down to 8.3.
    double points = std::floor(e.d.font.pointSizeF() * e.d.width / width / ShrinkStep) * ShrinkStep;
    font.setPointSizeF(std::max(points, SmallestShrunk));
    while (points > SmallestShrunk && m_metrics.width(font, p.text) > e.d.width) {
        points -= ShrinkStep;
        font.setPointSizeF(std::max(points, SmallestShrunk));
    }
    p.style = m_document.addStyle(PageStyle::forText(font));
    // The top moves down by the ascent lost, so that the baseline stays level with unshrunk texts:
    // from an ascent of 3 to one of 2.5 it moves by 0.5.
    p.y += m_metrics.ascent(e.d.font) - m_metrics.ascent(font);
}

QString ReportBandLayout::text(const ElementSnapshot &e, const Row &row)
{
    auto fieldValue = [&]() -> QVariant {
        // Missing data, an unbound field or a row outside the data, such as -1, gives an invalid
        // value instead of a read.
        if (!row.data || e.field < 0 || row.row < 0 || row.row >= row.data->rowCount())
            return {};
        return row.data->value(row.row, e.field);
    };
    switch (e.d.kind) {
    case Kind::Label:
        return e.d.text;
    case Kind::Memo:
        return e.d.fieldName.isEmpty() ? e.d.text : fieldValue().toString();
    case Kind::DataText: {
        const QVariant v = fieldValue();
        // The type is checked first, so that a text which merely converts to 0 is not blanked.
        if (e.d.blankWhenZero && ReportEngine::ReportFormat::isNumeric(v) && v.toDouble() == 0)
            return {};
        return ReportEngine::ReportFormat::formatValue(v, e.d.displayFormat, m_format);
    }
    case Kind::Calc: {
        // A calculated element needs a row that carries totals and a valid index into them.
        const CalcSlot &slot = row.calcs->at(e.calc);
        if (e.d.blankWhenZero && slot.value == 0)
            return {};
        if (!e.d.displayFormat.isEmpty())
            return m_format.formatFloat(e.d.displayFormat, slot.value);
        // Without a format of its own, a count prints as a whole number and a sum through the
        // locale settings.
        if (slot.type == ElementData::CalcType::Count)
            return QString::number(qint64(slot.value));
        return m_format.settings().floatToStr(slot.value);
    }
    case Kind::SystemVariable:
        switch (e.d.systemVariable) {
        case ElementData::SystemVariable::PrintDateTime:
            return e.d.displayFormat.isEmpty() ? m_format.settings().dateTimeStamp(m_printTime)
                                               : m_format.formatDateTime(e.d.displayFormat, m_printTime);
        case ElementData::SystemVariable::PrintDate:
            return e.d.displayFormat.isEmpty() ? m_format.settings().dateToStr(m_printTime.date())
                                               : m_format.formatDateTime(e.d.displayFormat, m_printTime);
        case ElementData::SystemVariable::PrintTime:
            return e.d.displayFormat.isEmpty() ? m_format.settings().timeToStr(m_printTime.time())
                                               : m_format.formatDateTime(e.d.displayFormat, m_printTime);
        case ElementData::SystemVariable::PageNumber:
            return e.d.displayFormat.isEmpty() ? QStringLiteral("%1") : e.d.displayFormat;
        case ElementData::SystemVariable::PageNumberOfCount:
            return e.d.displayFormat.isEmpty() ? QStringLiteral("%1 de %2") : e.d.displayFormat;
        }
        return {};
    default:
        return {};
    }
}

} // namespace ReportEngine
