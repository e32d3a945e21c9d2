// The parts of a result window as its tests and benchmarks reach them: by the object
// names the window gives them, which are the names of its fields.
#pragma once

#include "CompareWithMenu.h"
#include "ElementPanesParts.h"
#include "ResultFindBarParts.h"
#include "ResultModel.h"
#include "ResultRowMenuParts.h"
#include "ResultStatusBar.h"
#include "ResultTopBar.h"
#include "ResultTreeView.h"
#include "ResultTreeViewParts.h"
#include "decresult.h"
#include "fr_HexGrid.h"

#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QtGlobal>

// Looks up parts of a result window by type and object name with findChild, which searches
// children at every depth. The functions generated below pass their own name as the text to look
// for, so an object renamed in the window still compiles here and is noticed only at run time,
// when qFatal ends the program before a null pointer can reach a test. The pointers stay owned by
// the window and must not outlive it.
template <typename T> T* ResultWindowPart(const TDecoderResult_Form& window, const char* name) {
    T* part = window.findChild<T*>(QLatin1String(name));
    if (!part) qFatal("the result window has no part %s", name);
    return part;
}

// The name serves twice: an entry (QTimer, ResultClose_Timer) makes a function ResultClose_TimerOf
// that looks for an object called "ResultClose_Timer".
#define RESULT_WINDOW_PART(Type, Name)                                                             \
    inline Type* Name##Of(const TDecoderResult_Form& window) {                                     \
        return ResultWindowPart<Type>(window, #Name);                                              \
    }
RESULT_WINDOW_PART(TResultTopBar, Top_Panel)
RESULT_WINDOW_PART(QPushButton, Stop_Line)
RESULT_WINDOW_PART(TResultFindBar, FindBar)
RESULT_WINDOW_PART(QSplitter, Splitter1)
RESULT_WINDOW_PART(TResultTreeView, VST)
RESULT_WINDOW_PART(TResultModel, Model)
RESULT_WINDOW_PART(TResultRowMenu, RowMenu)
RESULT_WINDOW_PART(TCompareWithMenu, CompareMenu)
RESULT_WINDOW_PART(QWidget, Info_Panel)
RESULT_WINDOW_PART(QSplitter, Splitter2)
RESULT_WINDOW_PART(QWidget, Hex_Panel)
RESULT_WINDOW_PART(THexGrid_Frame, HexGrid_Frame)
RESULT_WINDOW_PART(TElementPanes, Text_Panel)
RESULT_WINDOW_PART(TResultStatusBar, Result_StatusBar)
RESULT_WINDOW_PART(QTimer, ResultClose_Timer)
#undef RESULT_WINDOW_PART
