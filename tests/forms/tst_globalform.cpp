/*
 * Sends key events to a base window filled with two line edits, a memo and a grid, and checks
 * where the focus, the memo's text and the grid's current cell end up. Each key test builds its
 * own Window and waits until it is active, because Qt reports focus only inside an active window.
 * Enter, with or without Shift, moves to the next control; inside the grid it moves to the next
 * shown column of the same row and the focus stays. Ctrl+Enter is left to the control itself.
 */
#include "forms/C_Global_Form7.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// The base window: its frame and the Enter key rule.
class tst_GlobalForm : public QObject
{
    Q_OBJECT

private slots:
    void frame();
    void enterMovesToTheNextControl_data();
    void enterMovesToTheNextControl();
    void enterInAGridMovesTheColumn_data();
    void enterInAGridMovesTheColumn();
    void enterOnlyActsOnceForAKeyThatTravelsUp();
    void escapeDoesNotClose();
};

namespace {

// A base window with, in tab order: a line edit, a memo, a grid of 3 × 3 and a last line edit.
struct Window
{
    // Qt chains the children of a window for tabbing in the order they are created, so the order
    // of these blocks is what makes the sequence edit, memo, grid, last. Another order would
    // change the "to" column of the Enter rows.
    Window()
    {
        edit = new QLineEdit(&form);
        edit->setObjectName(QStringLiteral("edit"));
        edit->setGeometry(10, 50, 100, 20);
        memo = new QPlainTextEdit(&form);
        memo->setObjectName(QStringLiteral("memo"));
        memo->setGeometry(10, 80, 100, 60);
        memo->setPlainText(QStringLiteral("abc"));
        grid = new QTableView(&form);
        grid->setObjectName(QStringLiteral("grid"));
        grid->setGeometry(120, 50, 300, 150);
        model.setRowCount(3);
        model.setColumnCount(3);
        grid->setModel(&model);
        last = new QLineEdit(&form);
        last->setObjectName(QStringLiteral("last"));
        last->setGeometry(10, 210, 100, 20);
        form.show();
        form.activateWindow();
    }
    QWidget *named(const QString &name) { return form.findChild<QWidget *>(name); }

    // The form owns the four widgets and deletes them. The model is declared after the form and so
    // is destroyed before it; a Qt view lets go of a model that is destroyed.
    TCF_Global_Form7 form;
    QStandardItemModel model;
    QLineEdit *edit;
    QPlainTextEdit *memo;
    QTableView *grid;
    QLineEdit *last;
};

} // namespace

void tst_GlobalForm::frame()
{
    TCF_Global_Form7 form;
    QCOMPARE(form.objectName(), QStringLiteral("CF_Global_Form7"));
    QCOMPARE(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    QCOMPARE(form.size(), QSize(615, 335));
    // A size other than the initial 615 × 335, so that the strips are seen to follow the window's
    // width instead of keeping the one they were built with.
    form.resize(481, 199);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (const char *strip : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Bevel_Panel"})
        QCOMPARE(form.findChild<QWidget *>(QLatin1String(strip))->width(), 481);
    QCOMPARE(form.findChild<QWidget *>(QStringLiteral("Panel_ToolBar"))->height(), 37);
    QCOMPARE(form.findChild<QWidget *>(QStringLiteral("ToolBar1"))->geometry(), QRect(0, 5, 481, 30));
    QCOMPARE(form.minimumSize(), form.maximumSize()); // not resizable
}

void tst_GlobalForm::enterMovesToTheNextControl_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("memoText");
    QTest::newRow("line edit to the memo") << "edit" << int(Qt::Key_Return) << int(Qt::NoModifier) << "memo"
                                           << "abc";
    QTest::newRow("memo: moves on, no new line") << "memo" << int(Qt::Key_Return) << int(Qt::NoModifier) << "grid"
                                                 << "abc";
    QTest::newRow("memo: keypad Enter") << "memo" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "grid"
                                        << "abc";
    QTest::newRow("memo: Shift+Enter moves on too") << "memo" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "grid"
                                                    << "abc";
    QTest::newRow("last control wraps to the first") << "last" << int(Qt::Key_Return) << int(Qt::NoModifier) << "edit"
                                                     << "abc";
    // The key is left to the focused control: the memo breaks its line and keeps the focus, while
    // a line edit has no line to break and its text and focus stay.
    QTest::newRow("Ctrl+Enter is no Enter: the memo breaks the line")
        << "memo" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "memo"
        << "abc\n";
    QTest::newRow("Ctrl+Enter in a line edit stays")
        << "edit" << int(Qt::Key_Return) << int(Qt::ControlModifier) << "edit"
        << "abc";
}

void tst_GlobalForm::enterMovesToTheNextControl()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    QFETCH(QString, memoText);
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    // With the caret at the end, a line break typed into the memo gives "abc\n"; at the start it
    // would give "\nabc".
    w.memo->moveCursor(QTextCursor::End);
    w.named(from)->setFocus();
    // Checked before the key is sent, so that a control that cannot take the focus fails here and
    // not as a wrong target.
    QVERIFY(w.named(from)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::focusWidget(), w.named(to));
    QCOMPARE(w.memo->toPlainText(), memoText);
}

void tst_GlobalForm::enterInAGridMovesTheColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("hidden"); // logical column hidden, -1 for none
    QTest::addColumn<bool>("moveLastFirst"); // display order 2, 0, 1
    QTest::addColumn<int>("expected");
    QTest::newRow("first to second") << 0 << -1 << false << 1;
    QTest::newRow("last back to the first") << 2 << -1 << false << 0;
    QTest::newRow("a hidden column is skipped") << 0 << 1 << false << 2;
    QTest::newRow("display order counts, not model order") << 2 << -1 << true << 0;
    QTest::newRow("display order: the last shown wraps to the first shown") << 1 << -1 << true << 2;
}

void tst_GlobalForm::enterInAGridMovesTheColumn()
{
    QFETCH(int, column);
    QFETCH(int, hidden);
    QFETCH(bool, moveLastFirst);
    QFETCH(int, expected);
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    if (hidden >= 0)
        w.grid->setColumnHidden(hidden, true);
    if (moveLastFirst)
        w.grid->horizontalHeader()->moveSection(2, 0);
    w.grid->setFocus();
    // Row 1 has a neighbour above and below, so a change of row would show as clearly as a wrong
    // column.
    w.grid->setCurrentIndex(w.model.index(1, column));
    // The spy starts after the current cell is set and records only what the key press causes.
    QSignalSpy activated(w.grid, &QAbstractItemView::activated);

    QTest::keyClick(w.grid, Qt::Key_Return);

    QCOMPARE(QApplication::focusWidget(), w.grid);
    QCOMPARE(w.grid->currentIndex(), w.model.index(1, expected));
    // The grid received the key after the column moved.
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toModelIndex(), w.model.index(1, expected));
}

// The grid ignores Enter, so the key travels on to its parents: the column moves only once.
void tst_GlobalForm::enterOnlyActsOnceForAKeyThatTravelsUp()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.grid->setFocus();
    w.grid->setCurrentIndex(w.model.index(0, 0));
    QTest::keyClick(w.grid, Qt::Key_Return);
    QTest::keyClick(w.grid, Qt::Key_Return);
    // Two presses take the column from 0 to 1 to 2. Were each press handled twice, the column
    // would go from 0 to 2 and then wrap round to 1.
    QCOMPARE(w.grid->currentIndex(), w.model.index(0, 2));
}

void tst_GlobalForm::escapeDoesNotClose()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_Escape);
    // A standard Qt dialog hides itself on Escape, so visibility is what tells whether the key
    // closed the window.
    QVERIFY(w.form.isVisible());
}

QTEST_MAIN(tst_GlobalForm)
#include "tst_globalform.moc"
