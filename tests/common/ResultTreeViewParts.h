// The column menu of a result tree view and its items as tests reach them: by the object
// names the view gives them, which are the names of its fields.
#pragma once

#include "ResultTreeView.h"

#include <QAction>
#include <QMenu>
#include <QtGlobal>

inline QMenu* VSTMenuOf(const TResultTreeView& view) {
    QMenu* menu = view.findChild<QMenu*>(QStringLiteral("VSTMenu"));
    if (!menu) qFatal("the tree view has no column menu");
    return menu;
}

// An item of the column menu (pmiPos, pmiLength, pmiDescription, pmiObjectIdNames,
// pmiEncapsulated); nullptr once the menu was emptied.
inline QAction* MenuItemOf(const TResultTreeView& view, const char* name) {
    return VSTMenuOf(view)->findChild<QAction*>(QLatin1String(name));
}
