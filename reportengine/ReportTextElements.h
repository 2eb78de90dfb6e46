#pragma once

#include "reportengine/ReportElement.h"

class ReportGroup;

// Common look of the elements that print one or more lines of text. Text is drawn from the top of
// the box; the alignment is horizontal (left, right or centred).
class ReportTextElement : public ReportElement
{
    Q_OBJECT
public:
    QFont font() const { return m_d.font; }
    void setFont(const QFont &font) { m_d.font = font; }
    // Convenience: family kept, size in points and weight changed.
    void setFontSize(double points, bool bold = false, bool italic = false);

    Qt::Alignment alignment() const { return m_d.alignment; }
    void setAlignment(Qt::Alignment alignment) { m_d.alignment = alignment & Qt::AlignHorizontal_Mask; }

    // The box takes the width of the text; a right-aligned box keeps its right edge, a centred one
    // its centre.
    bool autoSize() const { return m_d.autoSize; }
    void setAutoSize(bool on) { m_d.autoSize = on; }

    // A one-line text wider than its box is printed in a smaller size, a tenth of a point at a
    // time, until it fits the box's width; it keeps the box, its alignment and the baseline of its
    // own size. Memos wrap instead, and page numbers, whose count comes late, keep their size.
    bool shrinkToFit() const { return m_d.shrinkToFit; }
    void setShrinkToFit(bool on) { m_d.shrinkToFit = on; }

protected:
    using ReportElement::ReportElement;
};

// A fixed caption.
class ReportLabel : public ReportTextElement
{
    Q_OBJECT
public:
    ReportLabel(const QString &name, QObject *parent);

    QString text() const { return m_d.text; }
    void setText(const QString &text) { m_d.text = text; }
};

// The value of a field of the current row, shown with a display format: for numbers a
// "#,0.000;-#,0.000" style pattern, for dates a "dd/mm/yyyy hh:nn:ss" style pattern. Without a
// display format numbers print in general form and dates as short dates.
class ReportDataText : public ReportTextElement
{
    Q_OBJECT
public:
    ReportDataText(const QString &name, QObject *parent);

    QString fieldName() const { return m_d.fieldName; }
    void setFieldName(const QString &field) { m_d.fieldName = field; }
    QString displayFormat() const { return m_d.displayFormat; }
    void setDisplayFormat(const QString &format) { m_d.displayFormat = format; }
    // A numeric zero prints nothing.
    bool blankWhenZero() const { return m_d.blankWhenZero; }
    void setBlankWhenZero(bool on) { m_d.blankWhenZero = on; }
};

// Several lines of text, from its own text or from a field, wrapped to the width and growing
// downwards (in a band whose height follows its content). Empty lines are kept or dropped. A memo
// printed whole starts on the next page rather than being split, unless it is longer than a page.
class ReportMemo : public ReportTextElement
{
    Q_OBJECT
public:
    ReportMemo(const QString &name, QObject *parent);

    QString text() const { return m_d.text; }
    void setText(const QString &text) { m_d.text = text; }
    // When set, the memo shows this field of the current row instead of its own text.
    QString fieldName() const { return m_d.fieldName; }
    void setFieldName(const QString &field) { m_d.fieldName = field; }

    bool keepEmptyLines() const { return m_d.keepEmptyLines; }
    void setKeepEmptyLines(bool on) { m_d.keepEmptyLines = on; }
    bool printWhole() const { return m_d.printWhole; }
    void setPrintWhole(bool on) { m_d.printWhole = on; }
};

// A running count or sum over the detail rows. A count counts every row, whatever the field holds; a
// sum adds the field, an empty or non-numeric value counting as 0. The value starts again at each
// new group of the reset group, or only at the start of the report when there is none.
class ReportCalc : public ReportTextElement
{
    Q_OBJECT
public:
    using Type = ElementData::CalcType;

    ReportCalc(const QString &name, QObject *parent);

    Type type() const { return m_d.calcType; }
    void setType(Type type) { m_d.calcType = type; }
    QString fieldName() const { return m_d.fieldName; }
    void setFieldName(const QString &field) { m_d.fieldName = field; }
    const ReportGroup *resetGroup() const { return m_d.resetGroup; }
    void setResetGroup(const ReportGroup *group) { m_d.resetGroup = group; }
    QString displayFormat() const { return m_d.displayFormat; }
    void setDisplayFormat(const QString &format) { m_d.displayFormat = format; }
    bool blankWhenZero() const { return m_d.blankWhenZero; }
    void setBlankWhenZero(bool on) { m_d.blankWhenZero = on; }
};

// A value the engine supplies: the date and time of printing (the start of the production), or the
// page number, alone or with the page count. The page-count pattern takes %1 (page) and %2 (count);
// the count reads "?" on screen until the last page is produced.
class ReportSystemVariable : public ReportTextElement
{
    Q_OBJECT
public:
    using Type = ElementData::SystemVariable;

    ReportSystemVariable(const QString &name, QObject *parent);

    Type type() const { return m_d.systemVariable; }
    void setType(Type type) { m_d.systemVariable = type; }
    // Date and time patterns ("dd/mm/yyyy hh:nn:ss") or the page pattern ("%1 de %2"); empty gives
    // the short date, the time "hh:nn:ss", "%1" and "%1 de %2".
    QString displayFormat() const { return m_d.displayFormat; }
    void setDisplayFormat(const QString &format) { m_d.displayFormat = format; }
};
