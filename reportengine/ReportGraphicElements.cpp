/*
 * Gives shapes, lines and images their typed access to the ElementData they inherit through m_d;
 * the classes hold no state of their own. The constructors differ only in the Kind they pass to
 * ReportElement. Setters store what they are given, with no range check and no signal.
 */
#include "reportengine/ReportGraphicElements.h"

#include "reportengine/ReportElementData_p.h"

namespace ReportEngine {

ReportShape::ReportShape(const QString &name, QObject *parent) : ReportElement(Kind::Shape, name, parent)
{}

QColor ReportShape::fillColor() const
{
    return m_d->fillColor;
}

void ReportShape::setFillColor(const QColor &color)
{
    m_d->fillColor = color;
}

bool ReportShape::border() const
{
    return m_d->border;
}

void ReportShape::setBorder(bool on)
{
    // Only the flag changes: the width and fill stay stored, so turning the border back on
    // restores its former width.
    m_d->border = on;
}

double ReportShape::borderWidth() const
{
    // The border width lives in the same lineWidth field that ReportLine uses, so both start from
    // its default of 0.75 points.
    return m_d->lineWidth;
}

void ReportShape::setBorderWidth(double points)
{
    m_d->lineWidth = points;
}

bool ReportShape::stretchWithParent() const
{
    return m_d->stretchWithParent;
}

void ReportShape::setStretchWithParent(bool on)
{
    m_d->stretchWithParent = on;
}

ReportLine::ReportLine(const QString &name, QObject *parent) : ReportElement(Kind::Line, name, parent)
{}

ReportLine::Position ReportLine::position() const
{
    return m_d->linePosition;
}

void ReportLine::setPosition(Position position)
{
    m_d->linePosition = position;
}

double ReportLine::lineWidth() const
{
    return m_d->lineWidth;
}

void ReportLine::setLineWidth(double points)
{
    m_d->lineWidth = points;
}

QColor ReportLine::color() const
{
    return m_d->lineColor;
}

void ReportLine::setColor(const QColor &color)
{
    // Shapes have no setter for this field.
    m_d->lineColor = color;
}

bool ReportLine::stretchWithParent() const
{
    return m_d->stretchWithParent;
}

void ReportLine::setStretchWithParent(bool on)
{
    m_d->stretchWithParent = on;
}

ReportImage::ReportImage(const QString &name, QObject *parent) : ReportElement(Kind::Image, name, parent)
{}

QImage ReportImage::image() const
{
    return m_d->image;
}

void ReportImage::setImage(const QImage &image)
{
    // QImage shares its pixels until one side is modified, so painting on the caller's image
    // afterwards leaves the element's picture as it was.
    m_d->image = image;
}

bool ReportImage::stretch() const
{
    return m_d->stretch;
}

void ReportImage::setStretch(bool on)
{
    m_d->stretch = on;
}

bool ReportImage::keepAspectRatio() const
{
    return m_d->keepAspectRatio;
}

void ReportImage::setKeepAspectRatio(bool on)
{
    m_d->keepAspectRatio = on;
}

bool ReportImage::center() const
{
    return m_d->center;
}

void ReportImage::setCenter(bool on)
{
    m_d->center = on;
}

} // namespace ReportEngine
