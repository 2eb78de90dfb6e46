/*
 * Adds row marking to a lookup dialog. Setup gives three buttons their check box icons, connects
 * each to its click handler and turns on the grid's sorting and filtering. The handlers differ
 * only in the marking they pass on to one shared routine, which takes the displayed rows from the
 * grid's model and writes their SEL values in cdsMain.
 */
#include "lookup/SelectionLookupDialog.h"

#include "forms/ErrorReport.h"
#include "lookup/LookupGrid.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>

namespace {

// A check box as the platform draws it, in the given state.
QIcon checkBoxGlyph(const QWidget *widget, QStyle::StateFlag state)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before the style paints over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 14, 14);
    option.state = QStyle::State_Enabled | state;
    option.palette = widget->palette();
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, widget);
    return QIcon(pixmap);
}

} // namespace

void SelectionLookupDialog::setUpSelection()
{
    const struct
    {
        const char *name;
        QStyle::StateFlag glyph;
        void (SelectionLookupDialog::*handler)();
    } buttons[] = {
        {"b_SelecionarTodos", QStyle::State_On, &SelectionLookupDialog::b_SelecionarTodosClick},
        {"b_DesmarcarTodos", QStyle::State_Off, &SelectionLookupDialog::b_DesmarcarTodosClick},
        {"b_InverterSelecao", QStyle::State_NoChange, &SelectionLookupDialog::b_InverterSelecaoClick},
    };
    for (const auto &button : buttons) {
        QToolButton *widget = component<QToolButton>(button.name);
        widget->setIcon(checkBoxGlyph(widget, button.glyph));
        connect(widget, &QToolButton::clicked, this, button.handler);
    }
    enableGridSortAndFilter(grid, gridModel());
}

void SelectionLookupDialog::b_SelecionarTodosClick()
{
    runReportingErrors(this, [this] { markDisplayedRows(Marking::All); });
}

void SelectionLookupDialog::b_DesmarcarTodosClick()
{
    runReportingErrors(this, [this] { markDisplayedRows(Marking::None); });
}

void SelectionLookupDialog::b_InverterSelecaoClick()
{
    runReportingErrors(this, [this] { markDisplayedRows(Marking::Invert); });
}

void SelectionLookupDialog::markDisplayedRows(Marking marking)
{
    if (!cdsMain.isActive() || cdsMain.isEmpty())
        return;
    const int sel = cdsMain.fieldByName(QStringLiteral("SEL")).index();
    // The list is complete before the first write, so changing SEL cannot alter which rows the
    // loop visits. Its entries are row numbers of cdsMain, not positions on screen.
    const QVector<int> rows = gridModel()->displayedTableRows();
    for (int row : rows) {
        const bool marked = cdsMain.value(row, sel).toLongLong() != 0;
        // With Invert, SEL 1 gives marked = true and stores 0, while 0 or a null value stores 1.
        const bool mark = marking == Marking::All || (marking == Marking::Invert && !marked);
        cdsMain.setValue(row, sel, qlonglong(mark ? 1 : 0));
    }
}
