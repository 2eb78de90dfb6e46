#pragma once

#include "reportengine/ReportElementData_p.h"

#include <QVector>
#include <QSizeF>

#include <memory>
#include <optional>

namespace ReportEngine {

class Report;
class ReportBand;
class ReportDataSource;
class ReportDocument;
class ReportGroup;

// Internal to the engine: the state of a report copied for one production, with field names
// resolved to indexes and looks resolved to document styles. A production reads only this, so it
// depends only on the state at its start and after each of its own events.

// A running count or sum. Slots keep their value while the snapshot is taken again after an event.
struct CalcSlot
{
    const void *source = nullptr;
    ElementData::CalcType type = ElementData::CalcType::Count;
    int field = -1;
    const ReportGroup *resetGroup = nullptr;
    double value = 0;
};

struct SubReportSnapshot;

struct ElementSnapshot
{
    ElementSnapshot() = default;
    ElementSnapshot(const ReportElement *element, const ElementData &data) : source(element), d(data) {}

    const ReportElement *source = nullptr;
    ElementData d; // the element's, named by its object name
    int field = -1; // data text, memo bound to a field, calculation
    int calc = -1; // slot of a calculation
    int anchor = -1; // index of the element this one shifts with, in the same container
    int style = -1; // text, line or frame style
    int image = -1;
    QSizeF imageSize; // millimetres, at the picture's own resolution
    QVector<ElementSnapshot> children; // region
    std::shared_ptr<const SubReportSnapshot> subReport;
};

struct BandSnapshot
{
    bool visible = false;
    double height = 0;
    bool followContent = false;
    bool stretches = false; // holds something whose height depends on the data
    bool keepWhole = false; // holds a memo printed whole or a sub-report
    bool splitsBeforeWholeParts = false;
    QVector<ElementSnapshot> elements;
};

struct SubReportSnapshot
{
    const ReportDataSource *data = nullptr;
    BandSnapshot title;
    BandSnapshot detail;
    BandSnapshot summary;
    QVector<CalcSlot> calcs; // all at zero
};

struct GroupSnapshot
{
    const ReportGroup *source = nullptr;
    int breakField = -1;
    bool keepTogether = false;
    BandSnapshot header;
    BandSnapshot footer;
};

struct ReportSnapshot
{
    BandSnapshot pageHeader;
    BandSnapshot detail;
    BandSnapshot pageFooter;
    BandSnapshot summary;
    QVector<GroupSnapshot> groups;
};

// Takes snapshots of one report for one production. The calculation slots of the report's own
// bands live in `calcs` and survive each new snapshot. A band whose elements and data fields are
// as they were in the last snapshot is taken from it again: the handlers of a report's events
// mostly set the values they set before (every page header sets the same captions).
class ReportSnapshotBuilder
{
public:
    ReportSnapshotBuilder(const Report &report, const ReportDataSource *data, ReportDocument &document,
                          QVector<CalcSlot> &calcs);

    ReportSnapshot take();

private:
    // The band's snapshot: `last` again when the band is as it was then.
    BandSnapshot band(const ReportBand *band, const ReportDataSource *data, QVector<CalcSlot> &calcs,
                      const BandSnapshot *last);
    bool unchanged(const ReportBand *band, const ReportDataSource *data, const BandSnapshot &last) const;
    bool unchanged(const QObject *container, const ReportDataSource *data, const QVector<ElementSnapshot> &last) const;
    bool unchanged(const class ReportElement *e, const ReportDataSource *data, const ElementSnapshot &last) const;
    QVector<ElementSnapshot> elements(const QObject *container, const ReportDataSource *data, QVector<CalcSlot> &calcs,
                                      bool &stretches, bool &keepWhole);
    ElementSnapshot element(const class ReportElement *e, const ReportDataSource *data, QVector<CalcSlot> &calcs,
                            bool &stretches, bool &keepWhole);
    int field(const ReportDataSource *data, const QString &name, const QString &owner) const;

    const Report &m_report;
    const ReportDataSource *m_data;
    ReportDocument &m_document;
    QVector<CalcSlot> &m_calcs;
    std::optional<ReportSnapshot> m_last;
};

} // namespace ReportEngine
