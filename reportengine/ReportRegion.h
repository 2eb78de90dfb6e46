#pragma once

#include "reportengine/ReportElement.h"

#include <QColor>

namespace ReportEngine {

// A container of elements inside a band: its children are placed relative to its top-left corner,
// it grows with them (a memo that stretches) and, shifted relative to an element above it, moves
// down below what grew there. It may be framed and filled.
class ReportRegion : public ReportElement
{
    Q_OBJECT
public:
    ReportRegion(const QString &name, QObject *parent);

    bool border() const;
    void setBorder(bool on);
    double borderWidth() const; // points
    void setBorderWidth(double points);
    QColor fillColor() const;
    void setFillColor(const QColor &color);
};

} // namespace ReportEngine
