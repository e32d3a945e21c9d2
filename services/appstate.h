// appstate: what the input frame, the result viewers and the main window share:
// the result file to open next, the two flags the viewers set, and the commands
// the main window offers to the windows it holds.
#pragma once

#include "Asn1Ber.h"
#include "PduHex.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

// The path of the result file that OpenResultFile opens next.
extern QString ResultFileName;
// Set while a result viewer works in its busy state; the main window then stays put.
extern bool ViewerBusyFlag;
// Set when a result viewer is activated, so the main window does not rise above it.
extern bool ViewerActivatedFlag;

// One decoding as the Decode command hands it to the result window: the result
// file, the PDU's hex digits that were decoded, and where and why the engine's
// scan stopped, so that the window neither reads the memo again nor rescans.
// Stop is absent where no decoding told it. Hex is made here once and shared
// by everything that shows the PDU after.
struct TDecodedPdu {
    QString Path;
    TPduHex Hex;
    std::optional<Asn1Ber::ScanStop> Stop;
};

// The main window's commands that the input frame runs.
class TMainCommands {
public:
    virtual ~TMainCommands() = default;
    // Opens ResultFileName in a result window.
    virtual void OpenResultFile() = 0;
    // Opens a decoding's result file in a result window; ResultFileName is its
    // path already. Without an override the path is all that is used.
    virtual void OpenDecodedResult(TDecodedPdu /*decoded*/) { OpenResultFile(); }
    // Help at the main window's context.
    virtual void HelpCommand() = 0;
    // The about box, shown modally over sender.
    virtual void AboutCommand(QWidget* sender) = 0;
    // Closes the main window.
    virtual void ExitCommand() = 0;
    // The settings dialog, shown modally; true when it was closed with OK.
    virtual bool ShowSettingsDialog() = 0;
};

// What a result viewer asks of the main window.
class TViewerHost {
public:
    virtual ~TViewerHost() = default;
    // The viewer at index is closing: its entry of the window list becomes empty.
    virtual void ResultWindowClosed(int32_t index) = 0;
    // The about box, shown modally over sender.
    virtual void AboutCommand(QWidget* sender) = 0;
};
