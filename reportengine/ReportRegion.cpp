/*
 * Reads and writes the frame and fill of a region straight in the element data held by its base
 * class, from which the next snapshot takes them.
 */
#include "reportengine/ReportRegion.h"

#include "reportengine/ReportElementData_p.h"

namespace ReportEngine {

ReportRegion::ReportRegion(const QString &name, QObject *parent) : ReportElement(Kind::Region, name, parent)
{
    // While this is off the snapshot gives the frame a width of 0, whatever border width is set.
    m_d->border = false;
}

bool ReportRegion::border() const
{
    return m_d->border;
}

void ReportRegion::setBorder(bool on)
{
    m_d->border = on;
}

double ReportRegion::borderWidth() const
{
    return m_d->lineWidth;
}

void ReportRegion::setBorderWidth(double points)
{
    m_d->lineWidth = points;
}

QColor ReportRegion::fillColor() const
{
    return m_d->fillColor;
}

void ReportRegion::setFillColor(const QColor &color)
{
    m_d->fillColor = color;
}

} // namespace ReportEngine
