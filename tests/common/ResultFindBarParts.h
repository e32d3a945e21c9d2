// The edit and the label of a result window's find bar as tests and benchmarks reach them:
// by the object names the bar gives them, which are the names of its fields.
#pragma once

#include "ResultFindBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QtGlobal>

inline QLineEdit* Find_EditOf(const TResultFindBar& bar) {
    QLineEdit* edit = bar.findChild<QLineEdit*>(QStringLiteral("Find_Edit"));
    if (!edit) qFatal("the find bar has no edit");
    return edit;
}

inline QLabel* Find_LabelOf(const TResultFindBar& bar) {
    QLabel* label = bar.findChild<QLabel*>(QStringLiteral("Find_Label"));
    if (!label) qFatal("the find bar has no label");
    return label;
}
