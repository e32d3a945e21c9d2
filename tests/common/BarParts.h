// The buttons and labels of a window's bars, and the named items of its menus, as tests
// reach them: by the object names the bars and menus give them, the names of their fields.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <QtGlobal>

inline QToolButton* ButtonOf(const QWidget& bar, const char* name) {
    QToolButton* button = bar.findChild<QToolButton*>(QLatin1String(name));
    if (!button) qFatal("the bar has no button %s", name);
    return button;
}

inline QLabel* LabelOf(const QWidget& bar, const char* name) {
    QLabel* label = bar.findChild<QLabel*>(QLatin1String(name));
    if (!label) qFatal("the bar has no label %s", name);
    return label;
}

// A menu's item of that name; nullptr when the menu holds none.
inline QAction* MenuItemNamed(const QMenu& menu, const char* name) {
    return menu.findChild<QAction*>(QLatin1String(name));
}
