#include "lookup/MenuShortcuts.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

void openOnRightClick(QWidget *control, QMenu *menu)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates.
    auto *area = qobject_cast<QAbstractScrollArea *>(control);
    QWidget *origin = area ? area->viewport() : control;
    QObject::connect(control, &QWidget::customContextMenuRequested, menu,
                     [origin, menu](const QPoint &pos) { menu->popup(origin->mapToGlobal(pos)); });
}

// The menu of the nearest control, from this one up to the window, that has one.
QMenu *nearestMenu(QWidget *window, QWidget *control, const QHash<QWidget *, QMenu *> &menuOf)
{
    for (QWidget *holder = control; holder; holder = holder == window ? nullptr : holder->parentWidget()) {
        if (QMenu *menu = menuOf.value(holder))
            return menu;
    }
    return nullptr;
}

// Attaches to the control the actions that count for it, nearest menu first.
void attachShortcuts(QWidget *window, QWidget *control, const QHash<QWidget *, QMenu *> &menuOf)
{
    QList<QKeySequence> taken;
    for (QWidget *holder = control; holder; holder = holder == window ? nullptr : holder->parentWidget()) {
        const QMenu *menu = menuOf.value(holder);
        if (!menu)
            continue;
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            const QList<QKeySequence> keys = action->shortcuts();
            const bool shadowed = std::any_of(keys.cbegin(), keys.cend(),
                                              [&taken](const QKeySequence &key) { return taken.contains(key); });
            if (keys.isEmpty() || shadowed)
                continue;
            taken << keys;
            control->addAction(action);
        }
    }
}

} // namespace

void installMenuShortcuts(QWidget *window, const QVector<MenuOwner> &menus)
{
    QHash<QWidget *, QMenu *> menuOf;
    for (const MenuOwner &binding : menus) {
        menuOf.insert(binding.owner, binding.menu);
        openOnRightClick(binding.owner, binding.menu);
        const QList<QAction *> actions = binding.menu->actions();
        for (QAction *action : actions)
            action->setShortcutContext(Qt::WidgetShortcut);
    }
    attachShortcuts(window, window, menuOf);
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        // The menus themselves and the lists' pop-ups are windows of their own.
        if (control->window() != window)
            continue;
        // Shortcuts count for the focused control only; a tool button would also offer the
        // actions it holds as a drop-down menu.
        if (control->focusPolicy() != Qt::NoFocus)
            attachShortcuts(window, control, menuOf);
        // A list takes the right click without a menu of its own; the other controls pass it on to
        // the control that contains them.
        QMenu *menu = nearestMenu(window, control, menuOf);
        if (qobject_cast<QComboBox *>(control) && !menuOf.contains(control) && menu)
            openOnRightClick(control, menu);
    }
}
