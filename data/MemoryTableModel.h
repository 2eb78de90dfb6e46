#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class MemoryTable;

// A grid's view of an in-memory table: one column per field titled by its name, the display texts
// of the cells, read-only except for an optional check-box field (a SEL column of 0 and 1) whose
// ticks are local edits of the table.
class MemoryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit MemoryTableModel(MemoryTable *table, QObject *parent = nullptr);

    MemoryTable *table() const { return m_table; }
    // Shows the field (by name, without regard to case) as an editable check box; empty for none.
    void setCheckField(const QString &fieldName);
    int checkColumn() const { return m_checkColumn; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void resolveCheckColumn();

    QPointer<MemoryTable> m_table;
    QString m_checkFieldName;
    int m_checkColumn = -1;
};
