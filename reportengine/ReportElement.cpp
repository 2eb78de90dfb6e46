/*
 * Keeps what describes a report element in one separately allocated data object, which the setters
 * write and the getters read. Setters store their values as given, with no range check or
 * notification. The object lives as long as the element, so a reference from data() shows later
 * changes.
 */
#include "reportengine/ReportElement.h"

#include "reportengine/ReportElementData_p.h"

namespace ReportEngine {

ReportElement::ReportElement(Kind kind, const QString &name, QObject *parent)
    : QObject(parent), m_d(std::make_unique<ElementData>())
{
    // The name is kept twice; a later setObjectName() does not by itself update the copy in m_d.
    setObjectName(name);
    m_d->kind = kind;
    m_d->name = name;
}

// Defined here because the unique_ptr needs the complete ElementData to delete it.
ReportElement::~ReportElement() = default;

void ReportElement::setGeometry(double left, double top, double width, double height)
{
    m_d->left = left;
    m_d->top = top;
    m_d->width = width;
    m_d->height = height;
}

ReportElement::Kind ReportElement::kind() const
{
    return m_d->kind;
}

double ReportElement::left() const
{
    return m_d->left;
}

double ReportElement::top() const
{
    return m_d->top;
}

double ReportElement::width() const
{
    return m_d->width;
}

double ReportElement::height() const
{
    return m_d->height;
}

double ReportElement::right() const
{
    // Derived, not stored: left 10 and width 40 give 50.
    return m_d->left + m_d->width;
}

void ReportElement::setLeft(double mm)
{
    m_d->left = mm;
}

void ReportElement::setTop(double mm)
{
    m_d->top = mm;
}

void ReportElement::setWidth(double mm)
{
    m_d->width = mm;
}

void ReportElement::setHeight(double mm)
{
    m_d->height = mm;
}

bool ReportElement::isVisible() const
{
    return m_d->visible;
}

void ReportElement::setVisible(bool visible)
{
    m_d->visible = visible;
}

void ReportElement::setShiftRelativeTo(const ReportElement *anchor)
{
    // Only records the anchor; no position changes here.
    m_d->shiftRelativeTo = anchor;
}

const ReportElement *ReportElement::shiftRelativeTo() const
{
    return m_d->shiftRelativeTo;
}

const ElementData &ReportElement::data() const
{
    return *m_d;
}

} // namespace ReportEngine
