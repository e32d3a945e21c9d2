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
    bool Ask(const QString& text, QWidget* parent) override {
        return QMessageBox::question(parent, MessageCaption(TMessageKind::Question), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
};

TMessageBoxes BoxSeam;
TMessageSeam* ActiveSeam = &BoxSeam;

} // namespace

QString MessageCaption(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Error:
        return QStringLiteral("Error");
    case TMessageKind::Warning:
        return QStringLiteral("Warning");
    case TMessageKind::Question:
        return QStringLiteral("Confirm");
    }
    return QString();
}

bool TMessageSeam::Ask(const QString&, QWidget*) {
    return false;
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

bool AskQuestion(const QString& text, QWidget* parent) {
    return ActiveSeam->Ask(text, parent);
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

bool TRecordedMessages::Ask(const QString& text, QWidget*) {
    Entries.append({TMessageKind::Question, MessageCaption(TMessageKind::Question), text});
    return Answer;
}
