#pragma once

#include "reportengine/ReportElement.h"

// A rectangle, filled or not, framed or not. It may take its band's (or region's) height.
class ReportShape : public ReportElement
{
    Q_OBJECT
public:
    ReportShape(const QString &name, QObject *parent);

    QColor fillColor() const { return m_d.fillColor; }
    void setFillColor(const QColor &color) { m_d.fillColor = color; } // invalid colour: no fill
    bool border() const { return m_d.border; }
    void setBorder(bool on) { m_d.border = on; }
    double borderWidth() const { return m_d.lineWidth; } // points
    void setBorderWidth(double points) { m_d.lineWidth = points; }
    bool stretchWithParent() const { return m_d.stretchWithParent; }
    void setStretchWithParent(bool on) { m_d.stretchWithParent = on; }
};

// A line along one edge of its box: Left and Right give a vertical line, Top and Bottom a
// horizontal one. A vertical line stretching with its parent runs down to the bottom of the band as
// it grows, so the rules of a detail line with a tall memo draw a continuous grid.
class ReportLine : public ReportElement
{
    Q_OBJECT
public:
    using Position = ElementData::LinePosition;

    ReportLine(const QString &name, QObject *parent);

    Position position() const { return m_d.linePosition; }
    void setPosition(Position position) { m_d.linePosition = position; }
    double lineWidth() const { return m_d.lineWidth; } // points
    void setLineWidth(double points) { m_d.lineWidth = points; }
    QColor color() const { return m_d.lineColor; }
    void setColor(const QColor &color) { m_d.lineColor = color; }
    bool stretchWithParent() const { return m_d.stretchWithParent; }
    void setStretchWithParent(bool on) { m_d.stretchWithParent = on; }
};

// A picture; it may be empty (nothing prints). Stretched, it fills its box, keeping its aspect ratio
// when asked, and centred in the box when asked.
class ReportImage : public ReportElement
{
    Q_OBJECT
public:
    ReportImage(const QString &name, QObject *parent);

    QImage image() const { return m_d.image; }
    void setImage(const QImage &image) { m_d.image = image; }
    bool stretch() const { return m_d.stretch; }
    void setStretch(bool on) { m_d.stretch = on; }
    bool keepAspectRatio() const { return m_d.keepAspectRatio; }
    void setKeepAspectRatio(bool on) { m_d.keepAspectRatio = on; }
    bool center() const { return m_d.center; }
    void setCenter(bool on) { m_d.center = on; }
};
