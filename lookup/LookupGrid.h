#pragma once

#include <QSortFilterProxyModel>

class QTableView;

// The rows a lookup grid shows, in the order it shows them: the in-memory table's rows, sorted
// by a click on a column title and filtered by a value chosen from a title's menu. The grid's own
// sorting and filtering never touch the table or the statement.
class LookupGridModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit LookupGridModel(QObject *parent = nullptr);

    // Shows only the rows whose cell of the column displays exactly the text; a column below 0
    // shows every row.
    void setColumnFilter(int column, const QString &text);
    int filterColumn() const { return m_filterColumn; }
    QString filterText() const { return m_filterText; }

    // The table rows (from 0) the grid shows, in display order.
    QVector<int> displayedTableRows() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_filterColumn = -1;
    QString m_filterText;
};

// Lets the user sort the grid by clicking a title and filter it from a title's context menu
// ("(Todos)" and the column's distinct values). Columns that are check boxes offer no filter.
void enableGridSortAndFilter(QTableView *grid, LookupGridModel *model);
