#include "reportengine/ReportElement.h"

ReportElement::ReportElement(Kind kind, const QString &name, QObject *parent)
    : QObject(parent)
{
    setObjectName(name);
    m_d.kind = kind;
    m_d.name = name;
}

void ReportElement::setGeometry(double left, double top, double width, double height)
{
    m_d.left = left;
    m_d.top = top;
    m_d.width = width;
    m_d.height = height;
}
