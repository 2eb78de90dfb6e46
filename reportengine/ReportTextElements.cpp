#include "reportengine/ReportTextElements.h"

void ReportTextElement::setFontSize(double points, bool bold, bool italic)
{
    m_d.font.setPointSizeF(points);
    m_d.font.setBold(bold);
    m_d.font.setItalic(italic);
}

ReportLabel::ReportLabel(const QString &name, QObject *parent)
    : ReportTextElement(Kind::Label, name, parent)
{
}

ReportDataText::ReportDataText(const QString &name, QObject *parent)
    : ReportTextElement(Kind::DataText, name, parent)
{
}

ReportMemo::ReportMemo(const QString &name, QObject *parent)
    : ReportTextElement(Kind::Memo, name, parent)
{
}

ReportCalc::ReportCalc(const QString &name, QObject *parent)
    : ReportTextElement(Kind::Calc, name, parent)
{
}

ReportSystemVariable::ReportSystemVariable(const QString &name, QObject *parent)
    : ReportTextElement(Kind::SystemVariable, name, parent)
{
}
