#pragma once

#include "reportengine/ReportElementData.h"

#include <QObject>

// An element of a band, a region or a sub-report band, addressed by its name (its objectName).
// Geometry is in millimetres from the left edge and the top of its band (or region). The owner may
// change any property between two productions; a production copies them all at its start and after
// each report event, so changes made outside the events never reach a production already running.
class ReportElement : public QObject
{
    Q_OBJECT
public:
    using Kind = ElementData::Kind;

    Kind kind() const { return m_d.kind; }
    QString name() const { return objectName(); }

    double left() const { return m_d.left; }
    double top() const { return m_d.top; }
    double width() const { return m_d.width; }
    double height() const { return m_d.height; }
    double right() const { return m_d.left + m_d.width; }
    void setLeft(double mm) { m_d.left = mm; }
    void setTop(double mm) { m_d.top = mm; }
    void setWidth(double mm) { m_d.width = mm; }
    void setHeight(double mm) { m_d.height = mm; }
    void setGeometry(double left, double top, double width, double height);

    bool isVisible() const { return m_d.visible; }
    void setVisible(bool visible) { m_d.visible = visible; }

    // Keeps this element's distance to the bottom of `anchor` (an element above it in the same
    // band or region): it moves down as the anchor grows and up when the anchor is hidden.
    void setShiftRelativeTo(const ReportElement *anchor) { m_d.shiftRelativeTo = anchor; }
    const ReportElement *shiftRelativeTo() const { return m_d.shiftRelativeTo; }

    // The state a production copies.
    const ElementData &data() const { return m_d; }

protected:
    ReportElement(Kind kind, const QString &name, QObject *parent);

    ElementData m_d;
};
