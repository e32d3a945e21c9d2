// The parts of the main window as its tests and benchmarks reach them: by the object names
// the window gives them, which are the names of its fields.
#pragma once

#include "fr_main.h"
#include "qdv_main.h"

#include <QTimer>
#include <QtGlobal>

template <typename T> T* MainFormPart(const TQDV_MainForm& form, const char* name) {
    T* part = form.findChild<T*>(QLatin1String(name));
    if (!part) qFatal("the main window has no part %s", name);
    return part;
}

inline TMain_Frame* Main_FrameOf(const TQDV_MainForm& form) {
    return MainFormPart<TMain_Frame>(form, "Main_Frame");
}
inline QTimer* Update_TimerOf(const TQDV_MainForm& form) {
    return MainFormPart<QTimer>(form, "Update_Timer");
}
