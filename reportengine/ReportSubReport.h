#pragma once

#include "reportengine/ReportElement.h"

namespace ReportEngine {

class ReportBand;
class ReportDataSource;

// A report inside a band, on its own data: a title band, a detail band per row of its data and a
// summary band, stacked from the element's top across its width. It prints whole on one page: the
// band holding it moves to the next page when the sub-report does not fit in the rest of a page (or,
// when the band splits before its parts printed whole, the sub-report moves on with what is below
// it while what stands above it stays).
// Its calculated values reset at its start.
class ReportSubReport : public ReportElement
{
    Q_OBJECT
public:
    ReportSubReport(const QString &name, QObject *parent);

    ReportDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(ReportDataSource *source) { m_dataSource = source; } // not owned

    ReportBand *titleBand() const { return m_title; }
    ReportBand *detailBand() const { return m_detail; }
    ReportBand *summaryBand() const { return m_summary; }

private:
    ReportDataSource *m_dataSource = nullptr;
    ReportBand *m_title;
    ReportBand *m_detail;
    ReportBand *m_summary;
};

} // namespace ReportEngine
