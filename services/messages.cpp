/*
 * Routes every message through one replaceable seam, which starts as the modal boxes. ShowError
 * and ShowWarning only choose the kind, and ShowMessage hands it to ActiveSeam. A recorder takes
 * that place while it lives.
 */
#include "messages.h"

#include <QMessageBox>

namespace {

class TMessageBoxes : public TMessageSeam {
public:
    void Show(TMessageKind kind, const QString& text, QWidget* parent) override {
        if (kind == TMessageKind::Error)
            QMessageBox::critical(parent, MessageCaption(kind), text);
        else
            QMessageBox::warning(parent, MessageCaption(kind), text);
    }
};

TMessageBoxes BoxSeam;
TMessageSeam* ActiveSeam = &BoxSeam;

} // namespace

QString MessageCaption(TMessageKind kind) {
    return kind == TMessageKind::Error ? QStringLiteral("Error") : QStringLiteral("Warning");
}

void SetMessageSeam(TMessageSeam* seam) {
    ActiveSeam = seam ? seam : &BoxSeam;
}

TMessageSeam* CurrentMessageSeam() {
    return ActiveSeam;
}

void ShowMessage(TMessageKind kind, const QString& text, QWidget* parent) {
    ActiveSeam->Show(kind, text, parent);
}

void ShowError(const QString& text, QWidget* parent) {
    ShowMessage(TMessageKind::Error, text, parent);
}

void ShowWarning(const QString& text, QWidget* parent) {
    ShowMessage(TMessageKind::Warning, text, parent);
}

// Previous is taken before the recorder installs itself, so the destructor can put it back. Nested
// recorders must therefore end in reverse order, or a destroyed one would become active again.
TRecordedMessages::TRecordedMessages() : Previous(CurrentMessageSeam()) {
    SetMessageSeam(this);
}

TRecordedMessages::~TRecordedMessages() {
    SetMessageSeam(Previous);
}

void TRecordedMessages::Show(TMessageKind kind, const QString& text, QWidget*) {
    Entries.append({kind, MessageCaption(kind), text});
}
