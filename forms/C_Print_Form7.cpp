#include "forms/C_Print_Form7.h"

#include "data/U_Global_Library.h"
#include "forms/ErrorReport.h"
#include "ui_C_Print_Form7.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

TCF_Print_Form7::TCF_Print_Form7(QWidget *parent) : TCF_Global_Form7(parent), ui(std::make_unique<Ui::CF_Print_Form7>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("CF_Print_Form7"));
    // The resource places the buttons by their position in the tool bar, which the base builds.
    for (QWidget *item : {static_cast<QWidget *>(ui->B_Visualiza), static_cast<QWidget *>(ui->B_Imprime),
                          static_cast<QWidget *>(ui->Template_Separator2), static_cast<QWidget *>(ui->B_Sair)})
        item->setParent(ToolBar1());
    FormCreate();
}

TCF_Print_Form7::~TCF_Print_Form7() = default;

QToolButton *TCF_Print_Form7::B_Visualiza() const
{
    return ui->B_Visualiza;
}

QToolButton *TCF_Print_Form7::B_Imprime() const
{
    return ui->B_Imprime;
}

QToolButton *TCF_Print_Form7::B_Sair() const
{
    return ui->B_Sair;
}

QMenu *TCF_Print_Form7::Print_PopupMenu() const
{
    return ui->Print_PopupMenu;
}

void TCF_Print_Form7::FormCreate()
{
    QCoreApplication::processEvents();
    connect(ui->B_Visualiza, &QToolButton::clicked, this, &TCF_Print_Form7::runVisualiza, Qt::UniqueConnection);
    connect(ui->B_Imprime, &QToolButton::clicked, this, &TCF_Print_Form7::runImprime, Qt::UniqueConnection);
    connect(ui->B_Sair, &QToolButton::clicked, this, &TCF_Print_Form7::B_SairClick, Qt::UniqueConnection);
    connect(ui->Visualiza1, &QAction::triggered, this, &TCF_Print_Form7::Visualiza1Click, Qt::UniqueConnection);
    connect(ui->Imprime1, &QAction::triggered, this, &TCF_Print_Form7::Imprime1Click, Qt::UniqueConnection);
    connect(ui->Sair1, &QAction::triggered, this, &TCF_Print_Form7::Sair1Click, Qt::UniqueConnection);
    BotaoClicado = false;
}

void TCF_Print_Form7::B_VisualizaClick(QObject *)
{}

void TCF_Print_Form7::B_ImprimeClick(QObject *)
{}

void TCF_Print_Form7::B_SairClick()
{
    close();
}

void TCF_Print_Form7::Visualiza1Click()
{
    ui->B_Visualiza->click();
}

void TCF_Print_Form7::Imprime1Click()
{
    ui->B_Imprime->click();
}

void TCF_Print_Form7::Sair1Click()
{
    ui->B_Sair->click();
}

void TCF_Print_Form7::runVisualiza()
{
    runGuarded(ui->B_Visualiza, &TCF_Print_Form7::B_VisualizaClick);
}

void TCF_Print_Form7::runImprime()
{
    runGuarded(ui->B_Imprime, &TCF_Print_Form7::B_ImprimeClick);
}

void TCF_Print_Form7::runGuarded(QToolButton *button, void (TCF_Print_Form7::*action)(QObject *))
{
    // The control that loses the focus runs its exit handling now, before the action reads it.
    if (!moveFocus(nullptr))
        return;
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    const QPointer<TCF_Print_Form7> self(this);
    runReportingErrors(this, [&] {
        // A session the server lost in the meantime is opened again as it was, before the action
        // fills its key list and runs its queries.
        if (Global_Library)
            Global_Library->restoreLostSession();
        (this->*action)(button);
    });
    if (self)
        BotaoClicado = false;
}

bool TCF_Print_Form7::moveFocus(QWidget *control)
{
    QWidget *focused = focusWidget();
    if (control)
        control->setFocus();
    else if (focused)
        focused->clearFocus();
    // An exit check that refuses gives the focus back to its control before the move returns.
    return !focused || focused == control || focusWidget() != focused;
}

// Presses and wheel turns are seen on the window itself, before it hands them to a control and
// before the focus moves.
bool TCF_Print_Form7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && refusedFocusFor(event))
        return true;
    return TCF_Global_Form7::eventFilter(watched, event);
}

bool TCF_Print_Form7::refusedFocusFor(QEvent *event)
{
    Qt::FocusPolicy policy;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        policy = Qt::ClickFocus;
        break;
    case QEvent::Wheel:
        policy = Qt::WheelFocus;
        break;
    default:
        return false;
    }
    QWidget *focused = focusWidget();
    const QPoint at = event->type() == QEvent::Wheel ? static_cast<QWheelEvent *>(event)->position().toPoint()
                                                     : static_cast<QMouseEvent *>(event)->pos();
    QWidget *next = focusTargetAt(at, policy);
    if (!focused || !next || next == focused || next->isAncestorOf(focused) || focused->isAncestorOf(next))
        return false;
    return !moveFocus(nullptr);
}

// The control that an event at `position` gives the focus to: the control there, or the first one
// around it, that is enabled and takes the focus that way.
QWidget *TCF_Print_Form7::focusTargetAt(QPoint position, Qt::FocusPolicy policy) const
{
    for (QWidget *widget = childAt(position); widget && widget != this; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & policy) == policy)
            return widget;
    }
    return nullptr;
}
