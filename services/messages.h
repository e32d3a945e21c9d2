// messages: the one way the program shows its "Error" and "Warning" boxes.
// Windows call ShowError / ShowWarning; tests install a TRecordedMessages to
// see what would have been shown instead of a modal box.
#pragma once

#include <QList>
#include <QString>

class QWidget;

enum class TMessageKind { Error, Warning };

// The caption that belongs to a kind: "Error" or "Warning".
QString MessageCaption(TMessageKind kind);

class TMessageSeam {
public:
    virtual ~TMessageSeam() = default;
    virtual void Show(TMessageKind kind, const QString& text, QWidget* parent) = 0;
};

// Replaces the seam; nullptr restores the modal message boxes.
void SetMessageSeam(TMessageSeam* seam);
TMessageSeam* CurrentMessageSeam();

void ShowMessage(TMessageKind kind, const QString& text, QWidget* parent = nullptr);
void ShowError(const QString& text, QWidget* parent = nullptr);
void ShowWarning(const QString& text, QWidget* parent = nullptr);

// Records every message instead of showing it, for as long as it lives.
class TRecordedMessages : public TMessageSeam {
public:
    struct TEntry {
        TMessageKind Kind;
        QString Caption;
        QString Text;
    };

    TRecordedMessages();
    ~TRecordedMessages() override;
    TRecordedMessages(const TRecordedMessages&) = delete;
    TRecordedMessages& operator=(const TRecordedMessages&) = delete;

    void Show(TMessageKind kind, const QString& text, QWidget* parent) override;

    QList<TEntry> Entries;

private:
    TMessageSeam* Previous;
};
