#pragma once

#include "forms/C_Global_Form7.h"

#include <memory>

class QMenu;
class QToolButton;
namespace Ui {
class CF_Print_Form7;
}

// Base of the report filter windows: the tool-bar buttons B_Visualiza ("&Visualiza"), B_Imprime
// ("&Imprime") and B_Sair ("&Sair"), the pop-up menu Print_PopupMenu that repeats them (attached
// to nothing here: its shortcuts work once a descendant attaches it), and the guarded runs.
//
// A descendant supplies its preview and print actions by overriding B_VisualizaClick and
// B_ImprimeClick; one may call the other so that a single handler serves both buttons, telling them
// apart by the sender, which is always the button, also when the run came from the menu. Before an
// action runs, the focus is taken off the window's controls so that the focused edit's exit
// validation is done; an exit the edit refuses (it keeps the focus and has told the user why)
// stops the action, as does a click while an action is still running (its preview is open, say),
// both silently; an action that fails releases the guard and shows its error.
//
// The same holds for every control of the window: a mouse press (or wheel turn) that would give
// the focus to another control first takes it off the focused one, and an exit refused there drops
// the press, so that what it would have done (a box ticked, a list opened, a date stepped) does not
// happen. B_Sair and the window's close box close the window without an exit check.
class TCF_Print_Form7 : public TCF_Global_Form7
{
    Q_OBJECT

public:
    explicit TCF_Print_Form7(QWidget *parent = nullptr);
    ~TCF_Print_Form7() override;

    QToolButton *B_Visualiza() const; // preview on screen
    QToolButton *B_Imprime() const; // print
    QToolButton *B_Sair() const; // close the window
    QMenu *Print_PopupMenu() const; // the menu that repeats the three buttons

protected:
    // Creation: binds the guarded runs to the buttons and the menu; the constructor calls it, and
    // calling it again changes nothing.
    void FormCreate();

    // The derived window's actions; nothing here.
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    // Ends a modal showing, or hides a modeless window.
    void B_SairClick();
    // The menu items press their buttons, so the same guarded path runs.
    void Visualiza1Click(); // menu item Visualiza1: preview (Ctrl+I)
    void Imprime1Click(); // menu item Imprime1: print (Ctrl+P)
    void Sair1Click(); // menu item Sair1: close (Ctrl+F4)

    // Moves the focus to `control` (one that can take it), or takes it off every control when null,
    // so that the control losing it runs its exit handling now. False when that handling refused
    // the exit and kept the focus: the caller then drops what it was about to do.
    bool moveFocus(QWidget *control);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // True while a preview or print action is running.
    bool BotaoClicado = false;

private:
    bool refusedFocusFor(QEvent *event);
    QWidget *focusTargetAt(QPoint position, Qt::FocusPolicy policy) const;
    void runVisualiza();
    void runImprime();
    void runGuarded(QToolButton *button, void (TCF_Print_Form7::*action)(QObject *));

    std::unique_ptr<Ui::CF_Print_Form7> ui;
};
