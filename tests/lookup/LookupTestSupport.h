#pragma once

#include "tests/fixtures/MessageBoxWatch.h"
#include "tests/fixtures/ModalDriver.h"
#include "tests/fixtures/PlantFixture.h"

#include <QMetaType>
#include <QPoint>
#include <QStringList>

#include <optional>

// A lookup's answer in the data tables: no list (cancelled) or the list chosen.
Q_DECLARE_METATYPE(std::optional<QStringList>)

class QTableView;
class QWidget;

namespace LookupTest {

// The lookup test plant (lookup_plant.sql) on the library's main connection.
class Plant : public PlantFixture::Plant
{
public:
    Plant() : PlantFixture::Plant(QStringLiteral("../lookup/lookup_plant.sql")) {}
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
template<class T> T *part(QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

} // namespace LookupTest
