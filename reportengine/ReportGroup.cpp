/*
 * Builds a group and its two bands, which take the group as parent and its name as prefix:
 * "Client" gives "ClientHeader" and "ClientFooter".
 */
#include "reportengine/ReportGroup.h"

#include "reportengine/ReportBand.h"

namespace ReportEngine {

ReportGroup::ReportGroup(const QString &name, const QString &breakField, QObject *parent)
    : QObject(parent), m_breakField(breakField),
      m_header(new ReportBand(ReportBand::Type::GroupHeader, name + QStringLiteral("Header"), this)),
      m_footer(new ReportBand(ReportBand::Type::GroupFooter, name + QStringLiteral("Footer"), this))
{
    setObjectName(name);
}

} // namespace ReportEngine
