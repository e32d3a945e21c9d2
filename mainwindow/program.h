// program: the desktop program's body, from the working folders to the event
// loop. main() runs it; the end-to-end test runs it too and drives its windows.
#pragma once

#include <functional>

class TAbout_Form;
class TLicense_Form;
class TMainSetting_Form;
class TQDV_MainForm;

struct TProgramWindows {
    TQDV_MainForm* Main = nullptr;
    TLicense_Form* License = nullptr;
    TAbout_Form* About = nullptr;
    TMainSetting_Form* Settings = nullptr;
};

// Sets up the folders and the application, creates the windows in their
// order, shows the main window and runs the event loop until it closes.
// started, when given, runs from the event loop once the main window shows.
int RunDecoderProgram(int argc, char* argv[],
                      const std::function<void(const TProgramWindows&)>& started = {});
