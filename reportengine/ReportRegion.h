#pragma once

#include "reportengine/ReportElement.h"


// A container of elements inside a band: its children are placed relative to its top-left corner,
// it grows with them (a memo that stretches) and, shifted relative to an element above it, moves
// down below what grew there. It may be framed and filled.
class ReportRegion : public ReportElement
{
    Q_OBJECT
public:
    ReportRegion(const QString &name, QObject *parent);

    bool border() const { return m_d.border; }
    void setBorder(bool on) { m_d.border = on; }
    double borderWidth() const { return m_d.lineWidth; } // points
    void setBorderWidth(double points) { m_d.lineWidth = points; }
    QColor fillColor() const { return m_d.fillColor; }
    void setFillColor(const QColor &color) { m_d.fillColor = color; }
};
