/*
 * Drives lookup windows in tests as a user would, with key and mouse events sent to the real
 * widgets. Controls are found by object name, so renaming one in a window breaks the helpers that
 * look for it. Cell and title positions are worked out from the grid's current geometry, so the
 * window has to be laid out before a click. The grid filter is built on the context menu helper,
 * and the word search on the key-by-key typing.
 */
#include "tests/lookup/LookupTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace LookupTest {

QTableView *gridOf(QWidget *dialog)
{
    return part<QTableView>(dialog, "cxGrid1DBTableView1");
}

void clickOk(QWidget *dialog)
{
    QTest::mouseClick(part<QToolButton>(dialog, "B_OK"), Qt::LeftButton);
}

// Selecting everything first makes the typed word replace the previous one instead of being added
// to it.
void searchFor(QWidget *dialog, const QString &word)
{
    auto *box = part<QLineEdit>(dialog, "Word_Search");
    box->setFocus();
    box->selectAll();
    type(box, word);
    QTest::keyClick(box, Qt::Key_Return);
}

void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // keyClick() takes a plain char, so only ASCII goes through it; a letter such as Ç is sent
        // as an event that carries its text and no known key.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The style is asked for the indicator's place inside the cell. Without the check indicator
// feature in the option it would not reserve room for one.
void clickCheckBox(QTableView *grid, int row, int column)
{
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.rect = grid->visualRect(grid->model()->index(row, column));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());
}

void doubleClick(QTableView *grid, int row, int column)
{
    const QPoint centre = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

QString chooseFromContextMenu(QWidget *control, const QPoint &pos, const QString &item)
{
    QString menuName;
    // Queued before the menu is opened, because a menu run with exec() keeps sendEvent() from
    // returning; the click then happens inside the menu's own loop.
    QTimer::singleShot(0, control, [&menuName, item] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuName = menu->objectName();
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->text() == item) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        // Without the wanted item the menu is closed, so that it cannot hold up the test; its name
        // is still answered.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, control->mapToGlobal(pos));
    QApplication::sendEvent(control, &event);
    // A menu opened with popup() runs no loop of its own: let it show and take the click.
    QTest::qWait(50);
    return menuName;
}

void filterGrid(QTableView *grid, int column, const QString &value)
{
    QHeaderView *titles = grid->horizontalHeader();
    // Three pixels inside the section's left edge, at half height, so the click falls on this
    // column's title.
    const QPoint pos(titles->sectionViewportPosition(column) + 3, titles->height() / 2);
    QVERIFY2(!chooseFromContextMenu(titles->viewport(), pos, value).isEmpty(),
             qPrintable(QStringLiteral("no filter menu for %1").arg(value)));
}

QStringList gridColumn(const QTableView *grid, int column)
{
    QStringList texts;
    // Reads the grid's own model, so rows that a filter hides from that model are left out.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

} // namespace LookupTest
