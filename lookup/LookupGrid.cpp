/*
 * Sorts and filters what a lookup grid shows, on top of the table's own model.
 * enableGridSortAndFilter() hooks the header; a right click opens the menu of showFilterMenu(),
 * whose choice goes to setColumnFilter(), which makes the base class ask filterAcceptsRow() about
 * the rows again. One column is filtered at a time.
 */
#include "lookup/LookupGrid.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

LookupGridModel::LookupGridModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Numbers and dates sort by value, not by their text.
    setSortRole(Qt::EditRole);
}

void LookupGridModel::setColumnFilter(int column, const QString &text)
{
    m_filterColumn = column;
    m_filterText = text;
    invalidateFilter();
}

QVector<int> LookupGridModel::displayedTableRows() const
{
    QVector<int> rows;
    for (int row = 0; row < rowCount(); ++row)
        rows << mapToSource(index(row, 0)).row();
    return rows;
}

bool LookupGridModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // A column outside the model filters nothing, which also covers a table reopened with fewer
    // columns.
    if (m_filterColumn < 0 || m_filterColumn >= sourceModel()->columnCount(sourceParent))
        return true;
    return sourceModel()->index(sourceRow, m_filterColumn, sourceParent).data().toString() == m_filterText;
}

namespace {

void showFilterMenu(QTableView *grid, LookupGridModel *model, const QPoint &pos)
{
    QHeaderView *header = grid->horizontalHeader();
    const int column = header->logicalIndexAt(pos);
    // The values come from the source model, so a filter already set does not shorten the list.
    QAbstractItemModel *rows = model->sourceModel();
    if (column < 0 || rows->headerData(column, Qt::Horizontal).toString().isEmpty())
        return;
    QStringList values;
    for (int row = 0; row < rows->rowCount(); ++row)
        values << rows->index(row, column).data().toString();
    values.removeDuplicates();
    values.sort();

    QMenu menu(grid);
    menu.setObjectName(QStringLiteral("gridFilterMenu"));
    auto *choices = new QActionGroup(&menu);
    QAction *all = menu.addAction(QStringLiteral("(Todos)"));
    all->setCheckable(true);
    all->setChecked(model->filterColumn() != column);
    choices->addAction(all);
    for (const QString &value : std::as_const(values)) {
        QAction *choice = menu.addAction(value);
        choice->setCheckable(true);
        choice->setChecked(model->filterColumn() == column && model->filterText() == value);
        // The value travels as data, since a menu reads an ampersand in its text as a mnemonic
        // mark.
        choice->setData(value);
        choices->addAction(choice);
    }
    QAction *chosen = menu.exec(header->mapToGlobal(pos));
    // A dismissed menu returns null and leaves the filter as it was.
    if (chosen == all)
        model->setColumnFilter(-1, QString());
    else if (chosen)
        model->setColumnFilter(column, chosen->data().toString());
}

} // namespace

void enableGridSortAndFilter(QTableView *grid, LookupGridModel *model)
{
    QHeaderView *header = grid->horizontalHeader();
    // Cleared first, because setSortingEnabled() sorts at once by the header's indicator.
    header->setSortIndicator(-1, Qt::AscendingOrder); // the table's order until a title is clicked
    grid->setSortingEnabled(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QWidget::customContextMenuRequested, grid,
                     [grid, model](const QPoint &pos) { showFilterMenu(grid, model, pos); });
}
