#include "forms/C_Global_Form7.h"

#include "ui_C_Global_Form7.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::CF_Global_Form7>())
{
    ui->setupUi(this);
    // Key preview: the window sees every key of its controls before they do.
    qApp->installEventFilter(this);
}

TCF_Global_Form7::~TCF_Global_Form7() = default;

QWidget *TCF_Global_Form7::ToolBar1() const
{
    return ui->ToolBar1;
}

void TCF_Global_Form7::SetFlagField(MemoryTable &DataSet, const QStringList &Field, MemoryField::ProviderFlags Flags)
{
    for (const QString &name : Field) {
        MemoryField &field = DataSet.fieldByName(name);
        field.setProviderFlags(Flags);
        field.setRequired(false);
    }
}

void TCF_Global_Form7::SetFlagKey(MemoryTable &DataSet, const QStringList &Keys)
{
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        MemoryField &field = DataSet.field(i);
        if (Keys.contains(field.fieldName(), Qt::CaseSensitive))
            field.setProviderFlags(MemoryField::pfInUpdate | MemoryField::pfInWhere | MemoryField::pfInKey);
        else
            field.setProviderFlags(field.providerFlags() & ~MemoryField::ProviderFlags(MemoryField::pfInWhere));
    }
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    // A key travels up the parents when a control ignores it; only its first stop, the focused
    // control itself, counts.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && watched == QApplication::focusWidget()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() == this)
            return FormKeyPress(widget, static_cast<QKeyEvent *>(event));
    }
    return QDialog::eventFilter(watched, event);
}

bool TCF_Global_Form7::FormKeyPress(QWidget *Sender, QKeyEvent *Key)
{
    const bool enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
    if (!enter || (Key->modifiers() & Qt::AltModifier))
        return false;
    // Ctrl+Enter is not the Enter character: in a multi-line box it breaks the line, as the
    // platform's multi-line boxes do when Enter moves on, so several lines can still be typed.
    if (Key->modifiers() & Qt::ControlModifier)
        return breakLine(Sender);
    if (QTableView *grid = gridOf(Sender)) {
        moveToNextColumn(grid);
        return false;
    }
    focusNextChild();
    return true;
}

bool TCF_Global_Form7::breakLine(QWidget *memo)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(memo); plain && !plain->isReadOnly()) {
        plain->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    if (auto *rich = qobject_cast<QTextEdit *>(memo); rich && !rich->isReadOnly()) {
        rich->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    return false;
}

// The grid a control belongs to: the grid itself, or the grid around an open cell editor.
QTableView *TCF_Global_Form7::gridOf(QWidget *widget)
{
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *grid = qobject_cast<QTableView *>(w))
            return grid;
    }
    return nullptr;
}

// The next visible column in display order, from the last back to the first, on the current row.
void TCF_Global_Form7::moveToNextColumn(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    const QModelIndex root = grid->rootIndex();
    if (!model || model->rowCount(root) == 0)
        return;
    const QHeaderView *header = grid->horizontalHeader();
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    int visual = current.isValid() ? header->visualIndex(current.column()) : -1;
    for (int step = 0; step < header->count(); ++step) {
        visual = (visual + 1) % header->count();
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            grid->setCurrentIndex(model->index(row, logical, root));
            return;
        }
    }
}

// Escape does not close a working window: B_Sair and the close box do.
void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The tool-bar strip and its top and bottom parts span the window, whatever size it is given.
void TCF_Global_Form7::resizeEvent(QResizeEvent *event)
{
    for (QWidget *strip : {static_cast<QWidget *>(ui->Panel_ToolBar), static_cast<QWidget *>(ui->Panel_TopToolBar),
                           ui->ToolBar1, static_cast<QWidget *>(ui->Bevel_Panel)})
        strip->resize(width(), strip->height());
    QDialog::resizeEvent(event);
}

// The border is not resizable: the window keeps the size it is shown with.
void TCF_Global_Form7::showEvent(QShowEvent *event)
{
    setFixedSize(size());
    QDialog::showEvent(event);
}
