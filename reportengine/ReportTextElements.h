#pragma once

#include "reportengine/ReportElement.h"

#include <QFont>
#include <QStringList>

namespace ReportEngine {

class ReportGroup;

// Common look of the elements that print one or more lines of text. Text is drawn from the top of
// the box; the alignment is horizontal (left, right or centred).
class ReportTextElement : public ReportElement
{
    Q_OBJECT
public:
    QFont font() const;
    void setFont(const QFont &font);
    // Convenience: family kept, size in points and weight changed.
    void setFontSize(double points, bool bold = false, bool italic = false);

    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment alignment);

    // The box takes the width of the text; a right-aligned box keeps its right edge, a centred one
    // its centre.
    bool autoSize() const;
    void setAutoSize(bool on);

    // A one-line text wider than its box is printed in a smaller size, a tenth of a point at a
    // time, until it fits the box's width; it keeps the box, its alignment and the baseline of its
    // own size. Memos wrap instead, and page numbers, whose count comes late, keep their size.
    bool shrinkToFit() const;
    void setShrinkToFit(bool on);

protected:
    using ReportElement::ReportElement;
};

// A fixed caption.
class ReportLabel : public ReportTextElement
{
    Q_OBJECT
public:
    ReportLabel(const QString &name, QObject *parent);

    QString text() const;
    void setText(const QString &text);
};

// The value of a field of the current row, shown with a display format: for numbers a
// "#,0.000;-#,0.000" style pattern, for dates a "dd/mm/yyyy hh:nn:ss" style pattern. Without a
// display format numbers print in general form and dates as short dates.
class ReportDataText : public ReportTextElement
{
    Q_OBJECT
public:
    ReportDataText(const QString &name, QObject *parent);

    QString fieldName() const;
    void setFieldName(const QString &field);
    QString displayFormat() const;
    void setDisplayFormat(const QString &format);
    // A numeric zero prints nothing.
    bool blankWhenZero() const;
    void setBlankWhenZero(bool on);
};

// Several lines of text, from its own text or from a field, wrapped to the width and growing
// downwards (in a band whose height follows its content). Empty lines are kept or dropped. A memo
// printed whole starts on the next page rather than being split, unless it is longer than a page.
class ReportMemo : public ReportTextElement
{
    Q_OBJECT
public:
    ReportMemo(const QString &name, QObject *parent);

    QString text() const;
    void setText(const QString &text);
    // When set, the memo shows this field of the current row instead of its own text.
    QString fieldName() const;
    void setFieldName(const QString &field);

    bool keepEmptyLines() const;
    void setKeepEmptyLines(bool on);
    bool printWhole() const;
    void setPrintWhole(bool on);
};

// The lines `text` takes in `font` in a box `widthMm` wide, broken as a production breaks a memo's
// lines; empty lines are kept or dropped.
QStringList wrapText(const QFont &font, const QString &text, double widthMm, bool keepEmptyLines);

// A running count or sum over the detail rows. A count counts every row, whatever the field holds; a
// sum adds the field, an empty or non-numeric value counting as 0. The value starts again at each
// new group of the reset group, or only at the start of the report when there is none.
class ReportCalc : public ReportTextElement
{
    Q_OBJECT
public:
    enum class Type { Count, Sum };

    ReportCalc(const QString &name, QObject *parent);

    Type type() const;
    void setType(Type type);
    QString fieldName() const;
    void setFieldName(const QString &field);
    const ReportGroup *resetGroup() const;
    void setResetGroup(const ReportGroup *group);
    QString displayFormat() const;
    void setDisplayFormat(const QString &format);
    bool blankWhenZero() const;
    void setBlankWhenZero(bool on);
};

// A value the engine supplies: the date and time of printing (the start of the production), or the
// page number, alone or with the page count. The page-count pattern takes %1 (page) and %2 (count);
// the count reads "?" on screen until the last page is produced.
class ReportSystemVariable : public ReportTextElement
{
    Q_OBJECT
public:
    enum class Type { PrintDateTime, PrintDate, PrintTime, PageNumber, PageNumberOfCount };

    ReportSystemVariable(const QString &name, QObject *parent);

    Type type() const;
    void setType(Type type);
    // Date and time patterns ("dd/mm/yyyy hh:nn:ss") or the page pattern ("%1 de %2"); empty gives
    // the short date, the time "hh:nn:ss", "%1" and "%1 de %2".
    QString displayFormat() const;
    void setDisplayFormat(const QString &format);
};

} // namespace ReportEngine
