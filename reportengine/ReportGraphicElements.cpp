#include "reportengine/ReportGraphicElements.h"

ReportShape::ReportShape(const QString &name, QObject *parent)
    : ReportElement(Kind::Shape, name, parent)
{
}

ReportLine::ReportLine(const QString &name, QObject *parent)
    : ReportElement(Kind::Line, name, parent)
{
}

ReportImage::ReportImage(const QString &name, QObject *parent)
    : ReportElement(Kind::Image, name, parent)
{
}
