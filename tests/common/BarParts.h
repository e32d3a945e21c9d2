// The buttons and labels of a window's bars as tests reach them: by the object names the
// bars give them, which are the names of their fields.
#pragma once

#include <QLabel>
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
