#include "reportengine/ReportRegion.h"

ReportRegion::ReportRegion(const QString &name, QObject *parent)
    : ReportElement(Kind::Region, name, parent)
{
    m_d.border = false;
}
