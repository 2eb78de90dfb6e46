#pragma once

#include "reportengine/ReportElement.h"

#include <QColor>
#include <QImage>

namespace ReportEngine {

// A rectangle, filled or not, framed or not. It may take its band's (or region's) height.
class ReportShape : public ReportElement
{
    Q_OBJECT
public:
    ReportShape(const QString &name, QObject *parent);

    QColor fillColor() const;
    void setFillColor(const QColor &color); // invalid colour: no fill
    bool border() const;
    void setBorder(bool on);
    double borderWidth() const; // points
    void setBorderWidth(double points);
    bool stretchWithParent() const;
    void setStretchWithParent(bool on);
};

// A line along one edge of its box: Left and Right give a vertical line, Top and Bottom a
// horizontal one. A vertical line stretching with its parent runs down to the bottom of the band as
// it grows, so the rules of a detail line with a tall memo draw a continuous grid.
class ReportLine : public ReportElement
{
    Q_OBJECT
public:
    enum class Position { Left, Top, Right, Bottom };

    ReportLine(const QString &name, QObject *parent);

    Position position() const;
    void setPosition(Position position);
    double lineWidth() const; // points
    void setLineWidth(double points);
    QColor color() const;
    void setColor(const QColor &color);
    bool stretchWithParent() const;
    void setStretchWithParent(bool on);
};

// A picture; it may be empty (nothing prints). Stretched, it fills its box, keeping its aspect ratio
// when asked, and centred in the box when asked.
class ReportImage : public ReportElement
{
    Q_OBJECT
public:
    ReportImage(const QString &name, QObject *parent);

    QImage image() const;
    void setImage(const QImage &image);
    bool stretch() const;
    void setStretch(bool on);
    bool keepAspectRatio() const;
    void setKeepAspectRatio(bool on);
    bool center() const;
    void setCenter(bool on);
};

} // namespace ReportEngine
