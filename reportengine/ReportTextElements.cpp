/*
 * Gives each kind of text element its own accessors over the common element data in m_d. The
 * constructors pass on the kind, by which the snapshot later decides what to resolve, and the
 * setters just store, so a change shows in a production when its next snapshot is taken. Field
 * names, display formats and similar settings use the same members of the data in several classes.
 * wrapText() stands apart and works without any element.
 */
#include "reportengine/ReportTextElements.h"

#include "reportengine/ReportElementData_p.h"
#include "reportengine/ReportTextMetrics_p.h"

namespace ReportEngine {

// Changes the font in place, so the family and traits such as underline stay. Weight and slant are
// both set on each call: passing only a size turns bold and italic off. Qt requires a size above
// 0.
void ReportTextElement::setFontSize(double points, bool bold, bool italic)
{
    m_d->font.setPointSizeF(points);
    m_d->font.setBold(bold);
    m_d->font.setItalic(italic);
}

QFont ReportTextElement::font() const
{
    return m_d->font;
}

void ReportTextElement::setFont(const QFont &font)
{
    m_d->font = font;
}

Qt::Alignment ReportTextElement::alignment() const
{
    return m_d->alignment;
}

void ReportTextElement::setAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped: right combined with vertically centred is stored as right, and a
    // purely vertical value is stored as no alignment at all.
    m_d->alignment = alignment & Qt::AlignHorizontal_Mask;
}

bool ReportTextElement::autoSize() const
{
    return m_d->autoSize;
}

void ReportTextElement::setAutoSize(bool on)
{
    m_d->autoSize = on;
}

bool ReportTextElement::shrinkToFit() const
{
    return m_d->shrinkToFit;
}

void ReportTextElement::setShrinkToFit(bool on)
{
    m_d->shrinkToFit = on;
}

ReportLabel::ReportLabel(const QString &name, QObject *parent) : ReportTextElement(Kind::Label, name, parent)
{}

QString ReportLabel::text() const
{
    return m_d->text;
}

void ReportLabel::setText(const QString &text)
{
    m_d->text = text;
}

ReportDataText::ReportDataText(const QString &name, QObject *parent) : ReportTextElement(Kind::DataText, name, parent)
{}

QString ReportDataText::fieldName() const
{
    return m_d->fieldName;
}

// The name is not checked here. If the data lack the field, the snapshot throws, provided the
// element is visible.
void ReportDataText::setFieldName(const QString &field)
{
    m_d->fieldName = field;
}

QString ReportDataText::displayFormat() const
{
    return m_d->displayFormat;
}

void ReportDataText::setDisplayFormat(const QString &format)
{
    m_d->displayFormat = format;
}

bool ReportDataText::blankWhenZero() const
{
    return m_d->blankWhenZero;
}

void ReportDataText::setBlankWhenZero(bool on)
{
    m_d->blankWhenZero = on;
}

ReportMemo::ReportMemo(const QString &name, QObject *parent) : ReportTextElement(Kind::Memo, name, parent)
{}

QString ReportMemo::text() const
{
    return m_d->text;
}

void ReportMemo::setText(const QString &text)
{
    m_d->text = text;
}

QString ReportMemo::fieldName() const
{
    return m_d->fieldName;
}

// The memo's own text stays stored beside the name, so clearing the name brings it back.
void ReportMemo::setFieldName(const QString &field)
{
    m_d->fieldName = field;
}

bool ReportMemo::keepEmptyLines() const
{
    return m_d->keepEmptyLines;
}

void ReportMemo::setKeepEmptyLines(bool on)
{
    m_d->keepEmptyLines = on;
}

bool ReportMemo::printWhole() const
{
    return m_d->printWhole;
}

// One visible memo with this set marks its whole band as holding something to be kept whole.
void ReportMemo::setPrintWhole(bool on)
{
    m_d->printWhole = on;
}

ReportCalc::ReportCalc(const QString &name, QObject *parent) : ReportTextElement(Kind::Calc, name, parent)
{}

ReportCalc::Type ReportCalc::type() const
{
    return m_d->calcType;
}

void ReportCalc::setType(Type type)
{
    m_d->calcType = type;
}

QString ReportCalc::fieldName() const
{
    return m_d->fieldName;
}

// May stay empty for a count, which then counts rows. A sum needs an existing field even while
// hidden, because a hidden calculation goes on counting.
void ReportCalc::setFieldName(const QString &field)
{
    m_d->fieldName = field;
}

const ReportGroup *ReportCalc::resetGroup() const
{
    return m_d->resetGroup;
}

// Only the pointer is kept, and the snapshot copies it into the calculation's slot; the group must
// therefore live as long as it is set here.
void ReportCalc::setResetGroup(const ReportGroup *group)
{
    m_d->resetGroup = group;
}

QString ReportCalc::displayFormat() const
{
    return m_d->displayFormat;
}

void ReportCalc::setDisplayFormat(const QString &format)
{
    m_d->displayFormat = format;
}

bool ReportCalc::blankWhenZero() const
{
    return m_d->blankWhenZero;
}

void ReportCalc::setBlankWhenZero(bool on)
{
    m_d->blankWhenZero = on;
}

ReportSystemVariable::ReportSystemVariable(const QString &name, QObject *parent)
    : ReportTextElement(Kind::SystemVariable, name, parent)
{}

ReportSystemVariable::Type ReportSystemVariable::type() const
{
    return m_d->systemVariable;
}

void ReportSystemVariable::setType(Type type)
{
    m_d->systemVariable = type;
}

QString ReportSystemVariable::displayFormat() const
{
    return m_d->displayFormat;
}

void ReportSystemVariable::setDisplayFormat(const QString &format)
{
    m_d->displayFormat = format;
}

// Measures with a ReportTextMetrics made for this call alone, so it can be used with no production
// running.
QStringList wrapText(const QFont &font, const QString &text, double widthMm, bool keepEmptyLines)
{
    return ReportTextMetrics().wrap(font, text, widthMm, keepEmptyLines);
}

} // namespace ReportEngine
