// helpcontext: opens the program's help at a context number.
#pragma once

class QWidget;

constexpr int HelpContextMain = 1006;
constexpr int HelpContextSettings = 1010;
// The settings dialog's page of ASN.1 modules.
constexpr int HelpContextModules = 1011;
constexpr int HelpContextViewer = 1020;
constexpr int HelpContextCompare = 1030;

// Shows help for a context; the program installs its help window, tests record.
class THelpSeam {
public:
    virtual ~THelpSeam() = default;
    virtual void ShowHelp(int context, QWidget* parent) = 0;
    // ShowHelp with its outcome: false when the help could not be shown (and
    // the user was told so). Seams that always succeed keep this default.
    virtual bool ShowHelpAt(int context, QWidget* parent) {
        ShowHelp(context, parent);
        return true;
    }
};

// Replaces the seam; nullptr restores the default, which reports that no help
// is available.
void SetHelpSeam(THelpSeam* seam);
THelpSeam* CurrentHelpSeam();

// Shows the help at a context; false when it could not be shown.
bool ShowHelpContext(int context, QWidget* parent = nullptr);
