// The parts of a compare window as its tests reach them: by the object names the window
// gives them, which are the names of its fields.
#pragma once

#include "CompareBars.h"
#include "CompareModel.h"
#include "CompareTreeView.h"
#include "CompareWindow.h"
#include "fr_HexGrid.h"

#include <QLabel>
#include <QSplitter>
#include <QtGlobal>

template <typename T> T* CompareWindowPart(const TCompareWindow& window, const char* name) {
    T* part = window.findChild<T*>(QLatin1String(name));
    if (!part) qFatal("the compare window has no part %s", name);
    return part;
}

#define COMPARE_WINDOW_PART(Type, Name)                                                            \
    inline Type* Name##Of(const TCompareWindow& window) {                                          \
        return CompareWindowPart<Type>(window, #Name);                                             \
    }
COMPARE_WINDOW_PART(TCompareTopBar, Top_Panel)
COMPARE_WINDOW_PART(QLabel, LeftCaption)
COMPARE_WINDOW_PART(QLabel, RightCaption)
COMPARE_WINDOW_PART(QSplitter, Main_Splitter)
COMPARE_WINDOW_PART(QSplitter, Trees_Splitter)
COMPARE_WINDOW_PART(QSplitter, Grids_Splitter)
COMPARE_WINDOW_PART(TCompareModel, Model)
COMPARE_WINDOW_PART(TCompareTreeView, LeftTree)
COMPARE_WINDOW_PART(TCompareTreeView, RightTree)
COMPARE_WINDOW_PART(THexGrid_Frame, LeftGrid)
COMPARE_WINDOW_PART(THexGrid_Frame, RightGrid)
COMPARE_WINDOW_PART(TCompareStatusBar, StatusBar)
#undef COMPARE_WINDOW_PART
