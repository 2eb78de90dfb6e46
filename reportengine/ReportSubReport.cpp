/*
 * Creates the title, detail and summary bands as children of the sub-report, which deletes them
 * with it; one named "Items" gets "ItemsTitle", "ItemsDetail" and "ItemsSummary".
 */
#include "reportengine/ReportSubReport.h"

#include "reportengine/ReportBand.h"

namespace ReportEngine {

ReportSubReport::ReportSubReport(const QString &name, QObject *parent)
    : ReportElement(Kind::SubReport, name, parent),
      m_title(new ReportBand(ReportBand::Type::Title, name + QStringLiteral("Title"), this)),
      m_detail(new ReportBand(ReportBand::Type::Detail, name + QStringLiteral("Detail"), this)),
      m_summary(new ReportBand(ReportBand::Type::Summary, name + QStringLiteral("Summary"), this))
{}

} // namespace ReportEngine
