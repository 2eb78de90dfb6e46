#include "tests/lookup/LookupTestSupport.h"

#include "data/DatabaseConnection.h"
#include "data/FormatSettings.h"
#include "data/MemoryTable.h"
#include "data/SqlStatement.h"
#include "data/SqliteDialect.h"
#include "data/U_Global_Library.h"
#include "tests/fixtures/PlantFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace LookupTest {

Plant::Plant()
{
    FormatSettings::pinBrazilian();
    SqliteDialect::setPlantObjects(&m_objects);
    const QString path =
        PlantFixture::create(m_dir.path(), QStringLiteral("lookup.db"), QStringLiteral("../lookup/lookup_plant.sql"));
    m_module = std::make_unique<TGlobal_Library>();
    Global_Library = m_module.get();
    DatabaseConnection &db = connection();
    db.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + path);
    db.setParam(DatabaseConnection::User_Name, QStringLiteral("supervisor"));
    db.setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
    db.open();
}

Plant::~Plant()
{
    Global_Library = nullptr;
    m_module.reset();
    SqliteDialect::setPlantObjects(nullptr);
}

DatabaseConnection &Plant::connection() const
{
    return *m_module->DBXConnection;
}

void Plant::exec(const QString &sql) const
{
    SqlStatement statement(connection());
    statement.setSql(sql);
    statement.exec();
}

QStringList Plant::column(const QString &sql) const
{
    SqlStatement statement(connection());
    statement.setSql(sql);
    MemoryTable table;
    statement.open(table);
    QStringList values;
    for (table.first(); !table.eof(); table.next())
        values << table.field(0).asString();
    return values;
}

void whenShown(QDialog *dialog, std::function<void()> steps)
{
    // Polls without blocking: a message box the window shows while it opens runs its own loop, and
    // the window becomes active only once that box is gone.
    auto *poll = new QTimer(dialog);
    poll->setInterval(10);
    auto attemptsLeft = std::make_shared<int>(500);
    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, attemptsLeft, steps = std::move(steps)] {
        if (!dialog->isActiveWindow() && --*attemptsLeft > 0)
            return;
        poll->stop();
        poll->deleteLater();
        if (dialog->isActiveWindow())
            steps();
        else
            QTest::qFail("the lookup window did not become active", __FILE__, __LINE__);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

void whenModalShown(std::function<void(QDialog *)> steps)
{
    auto *poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    auto attemptsLeft = std::make_shared<int>(500);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, attemptsLeft, steps = std::move(steps)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        const bool shown = dialog && !qobject_cast<QMessageBox *>(dialog) && dialog->isActiveWindow();
        if (!shown && --*attemptsLeft > 0)
            return;
        poll->stop();
        poll->deleteLater();
        if (!shown) {
            QTest::qFail("no lookup window became active", __FILE__, __LINE__);
            return;
        }
        steps(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

QTableView *gridOf(QWidget *dialog)
{
    return part<QTableView>(dialog, "cxGrid1DBTableView1");
}

void clickOk(QWidget *dialog)
{
    QTest::mouseClick(part<QToolButton>(dialog, "B_OK"), Qt::LeftButton);
}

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
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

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
    const QPoint pos(titles->sectionViewportPosition(column) + 3, titles->height() / 2);
    QVERIFY2(!chooseFromContextMenu(titles->viewport(), pos, value).isEmpty(),
             qPrintable(QStringLiteral("no filter menu for %1").arg(value)));
}

QStringList gridColumn(const QTableView *grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, column).data().toString();
    return texts;
}

MessageBoxes::MessageBoxes()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible())
                continue;
            texts << box->text();
            icons << box->icon();
            QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            box->close();
            // As the window manager does, the window under the box becomes active again.
            if (owner && owner->isVisible())
                owner->activateWindow();
        }
    });
    m_timer.start(5);
}

} // namespace LookupTest
