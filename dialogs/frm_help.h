// frm_help: the help window. It shows the program's HTML help file at the
// section of a help context and serves ShowHelpContext once installed.
#pragma once

#include "helpcontext.h"

#include <QWidget>

class QTextBrowser;

// The anchor of a context's section in the help file: "context-<number>".
QString HelpAnchor(int context);

class THelp_Form : public QWidget, public THelpSeam {
    Q_OBJECT
public:
    // helpFile: the application's help file.
    explicit THelp_Form(const QString& helpFile, QWidget* parent = nullptr);

    // Shows the section of context; false after "Helpfile not found !" (no
    // file) or "Help not available !" (unreadable file or no such section).
    bool ShowContext(int context, QWidget* parent);
    void ShowHelp(int context, QWidget* parent) override { ShowContext(context, parent); }
    bool ShowHelpAt(int context, QWidget* parent) override { return ShowContext(context, parent); }

    QString HelpFile;
    QTextBrowser* Help_Browser = nullptr;

private:
    bool LoadHelpFile();
    void JoinModalWindow();
    bool HasAnchor(const QString& anchor) const;

    bool Placed = false; // centred on the screen at the first showing
};
