/*
 * Copies a report's bands, elements and groups into plain values, with field names turned into
 * indexes and looks registered as document styles. take() builds each band through band(), which
 * hands back the former copy when nothing in it changed and otherwise walks the children with
 * elements() and element(); these recurse into regions and sub-reports. On the way the walk raises
 * the flags for stretching and for parts kept whole, which end up in the band. Calculation slots
 * live outside the snapshots and are found again by their element, so running values outlast a new
 * take().
 */
#include "reportengine/ReportSnapshot_p.h"

#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportElement.h"
#include "reportengine/ReportError.h"
#include "reportengine/ReportGroup.h"
#include "reportengine/ReportSubReport.h"

namespace ReportEngine {

// The report, the document and the slots are held by reference, so all three must outlive the
// builder.
ReportSnapshotBuilder::ReportSnapshotBuilder(const Report &report, const ReportDataSource *data,
                                             ReportDocument &document, QVector<CalcSlot> &calcs)
    : m_report(report), m_data(data), m_document(document), m_calcs(calcs)
{}

ReportSnapshot ReportSnapshotBuilder::take()
{
    const ReportDataSource *data = m_data;
    // Points into m_last, which is therefore replaced only at the end; when a missing field throws
    // on the way, the former snapshot stays as it was.
    const ReportSnapshot *last = m_last ? &*m_last : nullptr;
    ReportSnapshot s;
    s.pageHeader = band(m_report.pageHeaderBand(), data, m_calcs, last ? &last->pageHeader : nullptr);
    s.detail = band(m_report.detailBand(), data, m_calcs, last ? &last->detail : nullptr);
    s.pageFooter = band(m_report.pageFooterBand(), data, m_calcs, last ? &last->pageFooter : nullptr);
    s.summary = band(m_report.summaryBand(), data, m_calcs, last ? &last->summary : nullptr);
    const QVector<ReportGroup *> groups = m_report.groups();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const ReportGroup *group = groups.at(i);
        // A former group is used only if the same group still stands at the same position; one
        // that moved has its bands built anew rather than compared with another group's.
        const GroupSnapshot *lastGroup =
            last && i < last->groups.size() && last->groups.at(i).source == group ? &last->groups.at(i) : nullptr;
        GroupSnapshot g;
        g.source = group;
        // Looked up at each take, even when both bands are reused, so a break field that has left
        // the data is noticed here.
        g.breakField = field(data, group->breakField(), group->objectName());
        g.keepTogether = group->keepTogether();
        g.header = band(group->headerBand(), data, m_calcs, lastGroup ? &lastGroup->header : nullptr);
        g.footer = band(group->footerBand(), data, m_calcs, lastGroup ? &lastGroup->footer : nullptr);
        s.groups.append(g);
    }
    m_last = s;
    return s;
}

BandSnapshot ReportSnapshotBuilder::band(const ReportBand *band, const ReportDataSource *data, QVector<CalcSlot> &calcs,
                                         const BandSnapshot *last)
{
    // Reusing the copy leaves the slots untouched. Its slot indexes still hold because slots are
    // only appended, never removed or reordered.
    if (last && unchanged(band, data, *last))
        return *last;
    BandSnapshot b;
    b.visible = band->isVisible();
    b.height = band->height();
    b.followContent = band->heightMode() == ReportBand::HeightMode::FollowContent;
    b.splitsBeforeWholeParts = band->splitsBeforeWholeParts();
    b.elements = elements(band, data, calcs, b.stretches, b.keepWhole);
    // The elements know nothing of the height mode: a memo in a band of fixed height asks for
    // stretching, and it is dropped here. keepWhole is not affected.
    b.stretches = b.stretches && b.followContent;
    return b;
}

bool ReportSnapshotBuilder::unchanged(const ReportBand *band, const ReportDataSource *data,
                                      const BandSnapshot &last) const
{
    return band->isVisible() == last.visible && band->height() == last.height &&
           (band->heightMode() == ReportBand::HeightMode::FollowContent) == last.followContent &&
           band->splitsBeforeWholeParts() == last.splitsBeforeWholeParts && unchanged(band, data, last.elements);
}

bool ReportSnapshotBuilder::unchanged(const QObject *container, const ReportDataSource *data,
                                      const QVector<ElementSnapshot> &last) const
{
    // Counts only the children that are report elements, as elements() does, so that positions
    // match. With 3 elements copied, a fourth fails the size test inside the loop, and a removed
    // one leaves i at 2, which fails the final comparison.
    qsizetype i = 0;
    for (const QObject *child : container->children()) {
        if (const auto *e = qobject_cast<const ReportElement *>(child)) {
            if (i >= last.size() || !unchanged(e, data, last.at(i)))
                return false;
            ++i;
        }
    }
    return i == last.size();
}

// The same element with the same data, its field at the same place in the data, the same parts.
bool ReportSnapshotBuilder::unchanged(const ReportElement *e, const ReportDataSource *data,
                                      const ElementSnapshot &last) const
{
    if (last.source != e || !(e->data() == last.d) || e->objectName() != last.d.name)
        return false;
    // A field that moved to another index makes the copy stale, since the old index would read
    // another column. A negative index means the element uses no field, so there is nothing to
    // check.
    if (last.field >= 0 && (!data || data->fieldIndex(last.d.fieldName) != last.field))
        return false;
    // A change at any depth inside a region makes the whole band be built again.
    if (last.d.kind == ElementData::Kind::Region)
        return unchanged(static_cast<const QObject *>(e), data, last.children);
    // The bands of a sub-report are checked against its own data source, not the one of the band
    // that holds it.
    if (last.d.kind == ElementData::Kind::SubReport) {
        const auto *sub = static_cast<const ReportSubReport *>(e);
        const SubReportSnapshot &s = *last.subReport;
        return sub->dataSource() == s.data && unchanged(sub->titleBand(), s.data, s.title) &&
               unchanged(sub->detailBand(), s.data, s.detail) && unchanged(sub->summaryBand(), s.data, s.summary);
    }
    return true;
}

QVector<ElementSnapshot> ReportSnapshotBuilder::elements(const QObject *container, const ReportDataSource *data,
                                                         QVector<CalcSlot> &calcs, bool &stretches, bool &keepWhole)
{
    QVector<ElementSnapshot> list;
    list.reserve(container->children().size());
    for (const QObject *child : container->children()) {
        if (const auto *e = qobject_cast<const ReportElement *>(child))
            list.append(element(e, data, calcs, stretches, keepWhole));
    }
    // An element may shift with one that comes later in the list, so anchors are looked up once
    // the list is complete. The anchor stays -1 when the other element is not in this container;
    // the band is marked as stretching either way.
    for (ElementSnapshot &e : list) {
        if (e.d.shiftRelativeTo) {
            e.anchor = -1;
            for (qsizetype i = 0; i < list.size() && e.anchor < 0; ++i) {
                if (list.at(i).source == e.d.shiftRelativeTo)
                    e.anchor = int(i);
            }
            stretches = true;
        }
    }
    return list;
}

// The two flags are only raised here, never cleared, so one pair can be passed along for all the
// elements of a container.
ElementSnapshot ReportSnapshotBuilder::element(const ReportElement *e, const ReportDataSource *data,
                                               QVector<CalcSlot> &calcs, bool &stretches, bool &keepWhole)
{
    using Kind = ElementData::Kind;
    ElementSnapshot s(e, e->data());
    s.d.name = e->objectName();
    const bool visible = s.d.visible;
    switch (s.d.kind) {
    case Kind::Label:
    case Kind::DataText:
    case Kind::Memo:
    case Kind::Calc:
    case Kind::SystemVariable:
        s.style = m_document.addStyle(PageStyle::forText(s.d.font));
        // A hidden text needs no field; a calculation keeps counting while hidden, and a count
        // without a field counts rows.
        if ((visible && (s.d.kind == Kind::DataText || (s.d.kind == Kind::Memo && !s.d.fieldName.isEmpty()))) ||
            (s.d.kind == Kind::Calc && !(s.d.calcType == ElementData::CalcType::Count && s.d.fieldName.isEmpty())))
            s.field = field(data, s.d.fieldName, s.d.name);
        if (s.d.kind == Kind::Memo && visible) {
            stretches = true;
            keepWhole = keepWhole || s.d.printWhole;
        }
        if (s.d.kind == Kind::Calc) {
            qsizetype slot = -1;
            for (qsizetype i = 0; i < calcs.size() && slot < 0; ++i) {
                if (calcs.at(i).source == e)
                    slot = i;
            }
            // A new calculation starts at 0. For a known one only the settings are refreshed: a
            // sum that stands at 150 when an event changes its display format goes on from 150.
            if (slot < 0) {
                calcs.append(CalcSlot{e, s.d.calcType, s.field, s.d.resetGroup, 0});
                slot = calcs.size() - 1;
            } else {
                calcs[slot].type = s.d.calcType;
                calcs[slot].field = s.field;
                calcs[slot].resetGroup = s.d.resetGroup;
            }
            s.calc = int(slot);
        }
        break;
    case Kind::Shape:
    case Kind::Line:
    case Kind::Region:
        // A line takes its width whatever the border setting and gets an invalid colour as fill. A
        // shape or region without a border gets width 0 but keeps its fill.
        s.style = m_document.addStyle(PageStyle{QFont(), s.d.lineColor,
                                                s.d.kind == Kind::Line || s.d.border ? s.d.lineWidth : 0,
                                                s.d.kind == Kind::Line ? QColor() : s.d.fillColor});
        if (s.d.kind == Kind::Region) {
            // Collected apart so that a hidden region does not make the band stretch. Its children
            // are copied all the same, which gives the calculations among them their slots.
            bool innerStretches = false;
            s.children = elements(e, data, calcs, innerStretches, keepWhole);
            stretches = stretches || (visible && innerStretches);
        }
        break;
    case Kind::Image:
        if (!s.d.image.isNull()) {
            s.image = m_document.addImage(s.d.image);
            // Pictures without a resolution are taken at 96 dots per inch.
            const QImage &image = s.d.image;
            // Dots per metre, each axis falling back by itself. 96 dots per inch is about 3780 per
            // metre, so a picture 192 pixels wide without a resolution measures 50.8 mm.
            const double xDpm = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
            const double yDpm = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
            s.imageSize = QSizeF(image.width() / xDpm * 1000, image.height() / yDpm * 1000);
        }
        break;
    case Kind::SubReport: {
        const auto *sub = static_cast<const ReportSubReport *>(e);
        // Built in full each time, with no former bands passed: the slot list here is new and
        // empty, and a reused band would carry indexes to slots that were never added to it.
        auto snapshot = std::make_shared<SubReportSnapshot>();
        snapshot->data = sub->dataSource();
        snapshot->title = band(sub->titleBand(), snapshot->data, snapshot->calcs, nullptr);
        snapshot->detail = band(sub->detailBand(), snapshot->data, snapshot->calcs, nullptr);
        snapshot->summary = band(sub->summaryBand(), snapshot->data, snapshot->calcs, nullptr);
        s.subReport = snapshot;
        if (visible) {
            stretches = true;
            keepWhole = true;
        }
        break;
    }
    }
    return s;
}

// Throws instead of returning -1, so a negative index in a snapshot means that no field is needed,
// not that one was not found. Without a data source every name counts as missing.
int ReportSnapshotBuilder::field(const ReportDataSource *data, const QString &name, const QString &owner) const
{
    const int index = data ? data->fieldIndex(name) : -1;
    if (index < 0) {
        throw ReportError(
            QStringLiteral("O campo \"%1\" usado por \"%2\" não existe nos dados do relatório.").arg(name, owner));
    }
    return index;
}

} // namespace ReportEngine
