#pragma once

#include <QVector>

class QMenu;
class QWidget;

// A pop-up menu and the control (or window) it belongs to.
struct MenuOwner
{
    QWidget *owner;
    QMenu *menu;
};

// Binds pop-up menus to their owners inside a window. A right click on an owner opens its menu,
// and the shortcuts of a menu act while the focus is in its owner without the menu being opened:
// for the focused control the shortcuts of its own menu count first, then those of the menus of
// the controls that contain it, up to the window's. An action whose key a nearer menu already takes
// does not act there. Call once the window's controls exist.
void installMenuShortcuts(QWidget *window, const QVector<MenuOwner> &menus);
