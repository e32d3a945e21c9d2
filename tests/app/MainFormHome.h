// MainFormHome: the set-up the main window's tests share.
#pragma once

#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "qdv_main.h"

#include <QSize>
#include <QTemporaryDir>
#include <memory>

// Points the program's folders (configuration, result files) into root and starts from the
// default settings, so that no test sees another's files or settings.
inline void UseTemporaryHome(const QTemporaryDir& root) {
    qputenv("appdata", root.path().toLocal8Bit());
    InitFolders();
    AppSettings = TAppSettings{};
    ResultFileName.clear();
}

// A main window that deletes closed result windows at once (tests run no outer event loop)
// and sees a fixed 1920 x 1080 screen.
inline std::unique_ptr<TQDV_MainForm> NewTestMainForm() {
    auto form = std::make_unique<TQDV_MainForm>();
    form->ReleaseLoopLevel = 0;
    form->ScreenSize = [] { return QSize(1920, 1080); };
    return form;
}
