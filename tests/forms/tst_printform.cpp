/*
 * Drives the report filter window through its buttons, its menu and its ways of closing, and
 * checks which requests reach the two click handlers and in what state. Most tests use a subclass
 * whose handlers write to a log and a sender list and then call a replaceable function, so a test
 * can plug in its own action: noting the focus, opening a dialog or throwing. The order of the log
 * shows whether the edit was left before the action ran, and the length of the sender list shows
 * how many requests got through. Tests that rely on focus wait for the window to be active first.
 */
#include "tests/fixtures/MessageBoxWatch.h"
#include "tests/fixtures/ModalDriver.h"

#include "data/R13Error.h"
#include "forms/C_Print_Form7.h"
#include "forms/NumEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>
#include <functional>

namespace {

// A report filter window as the R13 windows build one: one handler serves both buttons and tells
// them apart by the sender. An edit gives the runs an exit validation to wait for; a check box and
// a spin box are other controls the focus may go to.
class FilterWindow : public TCF_Print_Form7
{
public:
    // The controls are children of the form, which owns them. They sit at fixed places that do not
    // overlap, because some tests aim the mouse at coordinates.
    FilterWindow()
    {
        edit = new TNumEdit(this);
        edit->setObjectName(QStringLiteral("edit"));
        edit->setGeometry(10, 50, 100, 20);
        connect(edit, &TNumEdit::OnExit, this, [this] { log << QStringLiteral("exit"); });
        connect(edit, &TNumEdit::OnOutOfRange, this, [this] { log << QStringLiteral("refused"); });
        box = new QCheckBox(QStringLiteral("Opção"), this);
        box->setGeometry(10, 80, 100, 17);
        spin = new QSpinBox(this);
        spin->setGeometry(10, 110, 100, 20);
    }

    // Gives null when no child action has that name, so pass only names the form defines.
    QAction *menuItem(const char *name) const { return findChild<QAction *>(QLatin1String(name)); }

    TNumEdit *edit;
    QCheckBox *box;
    QSpinBox *spin;
    QStringList log;
    // One entry per handler call, so its size counts the runs.
    QList<QObject *> senders;
    // Empty unless a test sets it. It runs after the log and the sender are recorded, so an action
    // that throws still counts as a run.
    std::function<void()> action;

protected:
    void B_VisualizaClick(QObject *Sender) override
    {
        log << QStringLiteral("action");
        senders << Sender;
        if (action)
            action();
    }
    void B_ImprimeClick(QObject *Sender) override { B_VisualizaClick(Sender); }
};

} // namespace

// Qt Test calls a slot once for each row of its _data partner. Every test builds its own window,
// so no log or focus carries over between rows.
class tst_PrintForm : public QObject
{
    Q_OBJECT

private slots:
    void resource_data();
    void resource();
    void menu();
    void senderIsTheButton_data();
    void senderIsTheButton();
    void exitValidationRunsFirst_data();
    void exitValidationRunsFirst();
    void refusedExitStopsWhatMovesTheFocus_data();
    void refusedExitStopsWhatMovesTheFocus();
    void secondClickWhileAnActionRunsIsDropped();
    void failedActionReleasesTheGuard_data();
    void failedActionReleasesTheGuard();
    void sairEndsAModalShowing();
    void sairHidesAModelessWindow();
};

void tst_PrintForm::resource_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QRect>("geometry");
    // Positions are relative to the tool bar. The first button ends at 5 + 65 = 70, where the
    // second begins; that one ends at 135, which leaves a gap of 8 before the third at 143.
    QTest::newRow("preview") << "B_Visualiza"
                             << "&Visualiza"
                             << "Exibir o relatório em vídeo" << QRect(5, 2, 65, 26);
    QTest::newRow("print") << "B_Imprime"
                           << "&Imprime"
                           << "Imprimir o relatório" << QRect(70, 2, 65, 26);
    QTest::newRow("close") << "B_Sair"
                           << "&Sair"
                           << "Fechar a janela" << QRect(143, 2, 65, 26);
}

void tst_PrintForm::resource()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QRect, geometry);
    TCF_Print_Form7 form;
    QCOMPARE(form.objectName(), QStringLiteral("CF_Print_Form7"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Relatorio"));
    QCOMPARE(form.size(), QSize(481, 199));
    auto *button = form.findChild<QToolButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->parentWidget()->objectName(), QStringLiteral("ToolBar1"));
    // The form is never shown here, so isVisible() would be false; this asks whether the button
    // would appear along with the form.
    QVERIFY(button->isVisibleTo(&form));
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), hint);
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus); // speed buttons never take the focus
}

void tst_PrintForm::menu()
{
    TCF_Print_Form7 form;
    const QList<QAction *> items = form.Print_PopupMenu()->actions();
    // Checked before the loop, which indexes the three lists below by the number of items.
    QCOMPARE(items.size(), 4);
    const QStringList names{"Visualiza1", "Imprime1", "N2", "Sair1"};
    const QStringList captions{"&Visualiza", "&Imprime", "", "&Sair"};
    const QList<QKeySequence> shortcuts{QKeySequence(QStringLiteral("Ctrl+I")), QKeySequence(QStringLiteral("Ctrl+P")),
                                        QKeySequence(), QKeySequence(QStringLiteral("Ctrl+F4"))};
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), captions[i]);
        QCOMPARE(items[i]->shortcut(), shortcuts[i]);
        QCOMPARE(items[i]->isSeparator(), i == 2);
    }
}

// The menu rows expect the button, not the menu action, as sender. A handler that compares the
// sender with its buttons then works for both ways in.
void tst_PrintForm::senderIsTheButton_data()
{
    QTest::addColumn<QString>("trigger"); // a button or a menu item
    QTest::addColumn<QString>("sender");
    QTest::newRow("preview button") << "B_Visualiza"
                                    << "B_Visualiza";
    QTest::newRow("print button") << "B_Imprime"
                                  << "B_Imprime";
    QTest::newRow("preview menu item") << "Visualiza1"
                                       << "B_Visualiza";
    QTest::newRow("print menu item") << "Imprime1"
                                     << "B_Imprime";
}

void tst_PrintForm::senderIsTheButton()
{
    QFETCH(QString, trigger);
    QFETCH(QString, sender);
    FilterWindow form;
    // The name picks the route: if no tool button has it, it is taken as a menu item.
    if (auto *button = form.findChild<QToolButton *>(trigger))
        button->click();
    else
        form.menuItem(qPrintable(trigger))->trigger();
    QCOMPARE(form.senders.size(), 1);
    QCOMPARE(form.senders[0]->objectName(), sender);
}

void tst_PrintForm::exitValidationRunsFirst_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("button") << "B_Imprime";
    QTest::newRow("menu item") << "Imprime1";
}

// The buttons take no focus when clicked, so the click alone would not make the edit exit. The
// form has to drop the focus itself before it calls the handler.
void tst_PrintForm::exitValidationRunsFirst()
{
    QFETCH(QString, trigger);
    FilterWindow form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.edit->setFocus();
    QVERIFY(form.edit->hasFocus());
    // Starts as the edit, so the final comparison with null also fails if the action never ran.
    QWidget *focusDuringAction = form.edit;
    form.action = [&] { focusDuringAction = form.focusWidget(); };
    if (auto *button = form.findChild<QToolButton *>(trigger))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        form.menuItem(qPrintable(trigger))->trigger();
    QCOMPARE(form.log, QStringList({"exit", "action"}));
    QCOMPARE(focusDuringAction, nullptr);
}

void tst_PrintForm::refusedExitStopsWhatMovesTheFocus_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("value"); // the edit takes 1 to 10 and refuses to be left otherwise
    for (const char *gesture :
         {"click on Visualiza", "menu item Imprime", "click on the check box", "wheel over the spin box"}) {
        QTest::addRow("%s, value refused", gesture) << QString::fromLatin1(gesture) << QStringLiteral("99");
        QTest::addRow("%s, value taken", gesture) << QString::fromLatin1(gesture) << QStringLiteral("5");
    }
}

// An exit that the edit refuses keeps the focus there and drops what was moving it: the run, the
// click that would tick the box, the wheel turn that would step the spin box. Presses and wheel
// turns are handed to the window as the window system hands them.
void tst_PrintForm::refusedExitStopsWhatMovesTheFocus()
{
    QFETCH(QString, gesture);
    QFETCH(QString, value);
    // With limits of 1 and 10, 99 is refused and 5 is taken.
    const bool refused = value == QLatin1String("99");
    FilterWindow form;
    form.edit->setMinValue(1);
    form.edit->setMaxValue(10);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.edit->setFocus();
    QVERIFY(form.edit->hasFocus());
    QTest::keyClicks(form.edit, value);

    // Gives the middle of a control in window coordinates. The check box at (10, 80), 100 by 17,
    // has its centre at (49, 8), which maps to (59, 88).
    const auto centre = [&form](QWidget *control) { return control->mapTo(&form, control->rect().center()); };
    if (gesture == QLatin1String("click on Visualiza")) {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre(form.B_Visualiza()));
    } else if (gesture == QLatin1String("menu item Imprime")) {
        form.menuItem("Imprime1")->trigger();
    } else if (gesture == QLatin1String("click on the check box")) {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre(form.box));
    } else {
        // Over the arrows: the spin box's text box passes no wheel on to it.
        const QPoint arrows = form.spin->mapTo(&form, QPoint(form.spin->width() - 4, form.spin->height() / 2));
        // The point is (10 + 96, 110 + 10) = (106, 120). An angle delta of 120 is one wheel notch,
        // which would step the spin box from 0 to 1.
        QWheelEvent wheel(arrows, form.mapToGlobal(arrows), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel); // as the window system sends it
        QApplication::sendEvent(form.windowHandle(), &wheel);
    }

    // One flag serves all four gestures, since each can change just one of these three. The spin
    // box starts at 0, so any other value means the wheel got through.
    const bool acted = form.log.contains(QStringLiteral("action")) || form.box->isChecked() || form.spin->value() != 0;
    QCOMPARE(acted, !refused);
    QCOMPARE(form.log.contains(QStringLiteral("refused")), refused);
    if (refused)
        QCOMPARE(form.focusWidget(), form.edit);
}

void tst_PrintForm::secondClickWhileAnActionRunsIsDropped()
{
    FilterWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Proves that the inner clicks took place; without it, a preview that never opened would also
    // leave a single sender.
    bool closed = false;
    // The action opens a modal window, as the preview is; meanwhile both buttons and the menu are
    // clicked again.
    form.action = [&] {
        QDialog preview(&form);
        // Set up before exec(), which blocks until the dialog closes.
        ModalDriver::whenActive(&preview, [&] {
            // click() and trigger() call the controls directly, so the modal dialog does not hold
            // them back as it would real mouse input. Only the form's own guard can drop them.
            form.B_Visualiza()->click();
            form.B_Imprime()->click();
            form.menuItem("Visualiza1")->trigger();
            preview.close();
            closed = true;
        });
        preview.exec();
    };
    form.B_Visualiza()->click();
    QVERIFY(closed);
    QCOMPARE(form.senders.size(), 1);

    // A further run shows that the guard is released once the first action has ended normally.
    form.action = nullptr;
    form.B_Imprime()->click();
    QCOMPARE(form.senders.size(), 2);
}

void tst_PrintForm::failedActionReleasesTheGuard_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("an error shows its message") << 0 << "Data Final maior do que a data Inicial !";
    QTest::newRow("a database error shows the driver's message") << 1 << "ORA-00942: table or view does not exist";
    // The null message marks the row in which no box may appear.
    QTest::newRow("a silent abort shows nothing") << 2 << QString();
}

void tst_PrintForm::failedActionReleasesTheGuard()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    FilterWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The exception leaves through the handler, so the form must catch it for click() to return
    // here.
    form.action = [&] {
        if (kind == 0)
            throw R13Error(message);
        if (kind == 1)
            throw DatabaseError(message);
        throw AbortError();
    };
    {
        MessageBoxWatch watch;
        form.B_Visualiza()->click();
        // Runs the event loop briefly, so that a box opened after the click returned is counted
        // too.
        QTest::qWait(20);
        QCOMPARE(watch.count(), message.isNull() ? 0 : 1);
        QCOMPARE(watch.text(), message);
        QCOMPARE(watch.icon(), message.isNull() ? QMessageBox::NoIcon : QMessageBox::Critical);
    }
    form.action = nullptr;
    // Two senders are expected: the failed run, recorded before it threw, and this one, which a
    // guard still held would have dropped.
    form.B_Visualiza()->click();
    QCOMPARE(form.senders.size(), 2);
}

void tst_PrintForm::sairEndsAModalShowing()
{
    FilterWindow form;
    // Registered first because exec() returns only when the menu item ends the modal loop.
    ModalDriver::whenActive(&form, [&] { form.menuItem("Sair1")->trigger(); });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
}

void tst_PrintForm::sairHidesAModelessWindow()
{
    // The guarded pointer turns null if the window is destroyed, which is how the test tells
    // hiding from deletion.
    QPointer<FilterWindow> form = new FilterWindow;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::mouseClick(form->B_Sair(), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    // Carries out any pending deleteLater() now. Otherwise a window due for deletion would still
    // look alive in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form); // hidden, not destroyed
    delete form;
}

QTEST_MAIN(tst_PrintForm)
#include "tst_printform.moc"
