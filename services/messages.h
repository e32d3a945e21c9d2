// messages: the one way the program shows its "Error" and "Warning" boxes and
// asks its yes-or-no questions. Windows call ShowError / ShowWarning /
// AskQuestion; tests install a TRecordedMessages to see what would have been
// shown instead of a modal box, and to give the answer.
#pragma once

#include <QList>
#include <QString>

class QWidget;

enum class TMessageKind { Error, Warning, Question };

// The caption that belongs to a kind: "Error", "Warning" or "Confirm".
QString MessageCaption(TMessageKind kind);

class TMessageSeam {
public:
    virtual ~TMessageSeam() = default;
    virtual void Show(TMessageKind kind, const QString& text, QWidget* parent) = 0;
    // A question with the answers Yes and No; true for Yes. A seam that does
    // not answer questions says No, so nothing is replaced unasked.
    virtual bool Ask(const QString& text, QWidget* parent);
};

// Replaces the seam; nullptr restores the modal message boxes.
void SetMessageSeam(TMessageSeam* seam);
TMessageSeam* CurrentMessageSeam();

void ShowMessage(TMessageKind kind, const QString& text, QWidget* parent = nullptr);
void ShowError(const QString& text, QWidget* parent = nullptr);
void ShowWarning(const QString& text, QWidget* parent = nullptr);
// Asks text with Yes and No, No the default; true when the answer is Yes.
bool AskQuestion(const QString& text, QWidget* parent = nullptr);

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
    // Records the question as an entry of the kind Question and gives Answer.
    bool Ask(const QString& text, QWidget* parent) override;

    QList<TEntry> Entries;
    bool Answer = false;

private:
    TMessageSeam* Previous;
};
