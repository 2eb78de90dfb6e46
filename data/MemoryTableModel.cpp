/*
 * Presents a table to Qt's views, reading the cells from it on demand and keeping no copy. The
 * table's signals drive the model: a reload becomes a model reset, a changed row a dataChanged.
 * The check column is kept as an index found by name, so it is looked up again whenever the fields
 * or the name change.
 */
#include "data/MemoryTableModel.h"

#include "data/MemoryTable.h"
#include "data/R13Error.h"

MemoryTableModel::MemoryTableModel(MemoryTable *table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{
    // Must run before the table drops its fields, while the views' indexes still match them.
    connect(table, &MemoryTable::aboutToReset, this, [this] { beginResetModel(); });
    connect(table, &MemoryTable::reset, this, [this] {
        // Looked up before the reset ends, because views read again at once and the field may have
        // moved or gone.
        resolveCheckColumn();
        endResetModel();
    });
    connect(table, &MemoryTable::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
}

void MemoryTableModel::setCheckField(const QString &fieldName)
{
    beginResetModel();
    m_checkFieldName = fieldName;
    resolveCheckColumn();
    endResetModel();
}

void MemoryTableModel::resolveCheckColumn()
{
    const MemoryField *field = m_table && !m_checkFieldName.isEmpty() ? m_table->findField(m_checkFieldName) : nullptr;
    // -1 equals no valid column, so comparisons with it need no separate test.
    m_checkColumn = field ? field->index() : -1;
}

int MemoryTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, and the QPointer turns null when the table is destroyed; both count
    // as empty.
    return parent.isValid() || !m_table ? 0 : m_table->recordCount();
}

int MemoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : m_table->fieldCount();
}

QVariant MemoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_table || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (index.column() == m_checkColumn) {
        if (role == Qt::CheckStateRole)
            return m_table->value(index.row(), index.column()).toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
        // The check column gives no text, so its 0 or 1 is not drawn beside the box.
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return m_table->displayText(index.row(), index.column());
    case Qt::EditRole:
        return m_table->value(index.row(), index.column());
    default:
        return QVariant();
    }
}

QVariant MemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_table)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_table->fieldCount() || section == m_checkColumn)
        return QString();
    return m_table->field(section).fieldName();
}

Qt::ItemFlags MemoryTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == m_checkColumn)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

bool MemoryTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_table || index.column() != m_checkColumn || role != Qt::CheckStateRole)
        return false;
    // Only a full tick stores 1; a partial one stores 0.
    const bool checked = value.toInt() == Qt::Checked;
    try {
        m_table->setValue(index.row(), index.column(), qlonglong(checked ? 1 : 0));
    } catch (const R13Error &) {
        // A refused edit is reported to the view as false, as exceptions must not pass through
        // Qt's event handling.
        return false;
    }
    return true;
}
