#pragma once

#include "tests/fixtures/FakePlantObjects.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

class DatabaseConnection;
class QTableView;
class TGlobal_Library;

namespace LookupTest {

// The lookup test plant (lookup_plant.sql) opened on the main connection of a data module that
// stands as the library's Global_Library while this object lives.
class Plant
{
public:
    Plant();
    ~Plant();
    Plant(const Plant &) = delete;
    Plant &operator=(const Plant &) = delete;

    DatabaseConnection &connection() const;
    // Runs a statement on the main connection; throws what the database reports.
    void exec(const QString &sql) const;
    // The first column of a query's rows, as texts.
    QStringList column(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    FakePlantObjects m_objects;
    std::unique_ptr<TGlobal_Library> m_module;
};

// Runs the steps once the modal window runs its own loop and is active (within 5 s), then cancels
// the window if the steps left it open, so that a failed check never leaves a test waiting.
void whenShown(QDialog *dialog, std::function<void()> steps);

// As whenShown, for a window the code under test creates itself: the steps run on the first modal
// window other than a message box that runs its own loop and is active (within 5 s), and get it.
void whenModalShown(std::function<void(QDialog *)> steps);

// While it lives, closes every message box that opens (with its default button), keeping their
// texts and icons.
class MessageBoxes
{
public:
    MessageBoxes();
    QStringList texts;
    QList<QMessageBox::Icon> icons;

private:
    QTimer m_timer;
};

// The parts every lookup window has: its grid, its OK button, and the word search run from the
// keyboard (the word typed into the search box, then Enter).
QTableView *gridOf(QWidget *dialog);
void clickOk(QWidget *dialog);
void searchFor(QWidget *dialog, const QString &word);

// Types the text into the focused control, key by key (accented letters too).
void type(QWidget *widget, const QString &text);

// Clicks the check box of a grid cell where the platform's style draws it.
void clickCheckBox(QTableView *grid, int row, int column);

// Double-clicks a grid cell as a mouse does: a click, then the second press.
void doubleClick(QTableView *grid, int row, int column);

// Opens the context menu of a control as a right click at the position does, and clicks the item
// with the text in the pop-up menu that opens; answers that menu's name (empty when none opened).
QString chooseFromContextMenu(QWidget *control, const QPoint &pos, const QString &item);

// Chooses a value in the filter menu of a grid column's title ("(Todos)" shows every row).
void filterGrid(QTableView *grid, int column, const QString &value);

// The texts of one column of the rows the grid shows, in display order.
QStringList gridColumn(const QTableView *grid, int column);

// A component of a window, by name; fails the test through a null pointer check in the caller.
template<class T>
T *part(QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

} // namespace LookupTest
