// The parts of a result window's value and information panes as tests and benchmarks
// reach them: by the object names the panes give them, which are the names of their fields.
#pragma once

#include "ElementPanes.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolButton>
#include <QtGlobal>

template <typename T> T* ElementPanesPart(const TElementPanes& panes, const char* name) {
    T* part = panes.findChild<T*>(QLatin1String(name));
    if (!part) qFatal("the panes have no part %s", name);
    return part;
}

#define ELEMENT_PANES_PART(Type, Name)                                                             \
    inline Type* Name##Of(const TElementPanes& panes) {                                            \
        return ElementPanesPart<Type>(panes, #Name);                                               \
    }
ELEMENT_PANES_PART(QSplitter, Splitter3)
ELEMENT_PANES_PART(QFrame, Value_TopPanel)
ELEMENT_PANES_PART(QToolButton, Hex_TB)
ELEMENT_PANES_PART(QToolButton, Text_TB)
ELEMENT_PANES_PART(QToolButton, Ascii_TB)
ELEMENT_PANES_PART(QToolButton, CopyVal_TB)
ELEMENT_PANES_PART(QPlainTextEdit, Value_Memo)
ELEMENT_PANES_PART(QFrame, AddInfo_TopPanel)
ELEMENT_PANES_PART(QToolButton, CopyInfo_TB)
ELEMENT_PANES_PART(QPlainTextEdit, AddInfo_Memo)
#undef ELEMENT_PANES_PART
