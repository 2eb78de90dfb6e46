#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace ReportEngine {

struct ElementData;

// An element of a band, a region or a sub-report band, addressed by its name (its objectName).
// Geometry is in millimetres from the left edge and the top of its band (or region). The owner may
// change any property between two productions; a production copies them all at its start and after
// each report event, so changes made outside the events never reach a production already running.
class ReportElement : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Label, DataText, Memo, Calc, SystemVariable, Shape, Line, Image, Region, SubReport };

    ~ReportElement() override;

    Kind kind() const;
    QString name() const { return objectName(); }

    double left() const;
    double top() const;
    double width() const;
    double height() const;
    double right() const;
    void setLeft(double mm);
    void setTop(double mm);
    void setWidth(double mm);
    void setHeight(double mm);
    void setGeometry(double left, double top, double width, double height);

    bool isVisible() const;
    void setVisible(bool visible);

    // Keeps this element's distance to the bottom of `anchor` (an element above it in the same
    // band or region): it moves down as the anchor grows and up when the anchor is hidden.
    void setShiftRelativeTo(const ReportElement *anchor);
    const ReportElement *shiftRelativeTo() const;

    // The state a production copies.
    const ElementData &data() const;

protected:
    ReportElement(Kind kind, const QString &name, QObject *parent);

    const std::unique_ptr<ElementData> m_d;
};

} // namespace ReportEngine
