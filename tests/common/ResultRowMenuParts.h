// The items of a result window's row menu as tests reach them: by the object names the
// menu gives them, which are the names of its fields (pmiCopyElementHex, pmiSaveElement,
// pmiSaveText, pmiCopyValue, pmiCopyDescription, pmiCopyPath, pmiDecodeContents, ...).
#pragma once

#include "ResultRowMenu.h"

#include <QAction>
#include <QtGlobal>

inline QAction* RowMenuItemOf(const TResultRowMenu& menu, const char* name) {
    QAction* item = menu.findChild<QAction*>(QLatin1String(name));
    if (!item) qFatal("the row menu has no item %s", name);
    return item;
}
