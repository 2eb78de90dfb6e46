#pragma once

#include "data/MemoryTable.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QKeyEvent;
class QTableView;
namespace Ui {
class CF_Global_Form7;
}

// Base of the library's working windows: a fixed-size dialog with a white tool-bar strip across
// the top (ToolBar1 takes the descendants' buttons; their controls go below Panel_ToolBar), the
// rule that Enter moves on to the next control, and the update flags of a dataset's fields for
// windows that edit data.
class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT

public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    // Gives each named field (found as the table finds it; an unknown name throws and leaves the
    // fields before it changed) exactly these update flags and clears its required mark.
    static void SetFlagField(MemoryTable &DataSet, const QStringList &Field, MemoryField::ProviderFlags Flags);
    // Makes the fields named in Keys (exact, case-sensitive names) the key, with every update
    // flag; every other field only stops taking part in the WHERE clause. Unknown names are ignored.
    static void SetFlagKey(MemoryTable &DataSet, const QStringList &Keys);

protected:
    QWidget *ToolBar1() const;

    // Enter, seen before the focused control gets it: in a data grid the current column moves
    // right (wrapping) and the grid still receives the key; anywhere else the key is swallowed
    // and the focus moves to the next control in tab order. Returns whether the key was swallowed.
    bool FormKeyPress(QWidget *Sender, QKeyEvent *Key);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static bool breakLine(QWidget *memo);
    static QTableView *gridOf(QWidget *widget);
    static void moveToNextColumn(QTableView *grid);

    std::unique_ptr<Ui::CF_Global_Form7> ui;
};
