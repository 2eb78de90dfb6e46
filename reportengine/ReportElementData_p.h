#pragma once

#include "reportengine/ReportGraphicElements.h"
#include "reportengine/ReportTextElements.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace ReportEngine {

class ReportGroup;

// Every property an element may carry, in one plain value. Elements keep theirs here so that a
// production can copy the whole state of the report at its start (see ReportSnapshot).
struct ElementData
{
    using Kind = ReportElement::Kind;
    using CalcType = ReportCalc::Type;
    using SystemVariable = ReportSystemVariable::Type;
    using LinePosition = ReportLine::Position;

    Kind kind = Kind::Label;
    QString name;

    // Geometry in millimetres, relative to the band (or region) holding the element.
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool visible = true;
    // Moves down (or up) with the bottom of this element of the same band when it grows or hides.
    const ReportElement *shiftRelativeTo = nullptr;

    // Texts.
    QFont font = defaultFont();
    Qt::Alignment alignment = Qt::AlignLeft;
    bool autoSize = false;
    bool shrinkToFit = false;
    bool blankWhenZero = false;
    QString text; // label caption, memo text, page-number pattern
    QString fieldName; // data text, memo bound to a field, calculated field
    QString displayFormat;

    // Memos.
    bool keepEmptyLines = true;
    bool printWhole = false;

    // Calculated values and system variables.
    CalcType calcType = CalcType::Count;
    const ReportGroup *resetGroup = nullptr; // none: reset only at the start of the report
    SystemVariable systemVariable = SystemVariable::PageNumber;

    // Shapes, lines, regions.
    QColor fillColor; // invalid: no fill
    QColor lineColor = Qt::black;
    double lineWidth = 0.75; // points
    bool border = true;
    bool stretchWithParent = false;
    LinePosition linePosition = LinePosition::Top;

    // Images.
    QImage image;
    bool stretch = true;
    bool keepAspectRatio = true;
    bool center = true;

    bool operator==(const ElementData &) const = default;

    static QFont defaultFont()
    {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(8);
        return f;
    }
};

} // namespace ReportEngine
