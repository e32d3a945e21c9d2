// MainFormHome: the set-up the main window's tests share.
#pragma once

#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "messages.h"
#include "placement.h"
#include "placementstore.h"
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
    form->SetReleaseLoopLevel(0);
    form->SetScreenSize([] { return QSize(1920, 1080); });
    return form;
}

// A temporary home with its own placement file and recorded messages, for a test's
// init() and cleanup(): Start() points the program at it, Stop() takes it away again.
struct TTestHome {
    std::unique_ptr<QTemporaryDir> Root;
    std::unique_ptr<TIniPlacementStore> Placement;
    std::unique_ptr<TRecordedMessages> Messages;

    bool Start() {
        Root = std::make_unique<QTemporaryDir>();
        if (!Root->isValid()) return false;
        UseTemporaryHome(*Root);
        Placement = std::make_unique<TIniPlacementStore>(Root->filePath("placement.ini"));
        SetPlacementStore(Placement.get());
        Messages = std::make_unique<TRecordedMessages>();
        return true;
    }
    void Stop() {
        Messages.reset();
        SetPlacementStore(nullptr);
        Placement.reset();
        Root.reset();
    }
};
