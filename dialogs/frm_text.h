// TText_Form: the one plain text window in which result viewers show a result
// file as it is stored.
#pragma once

#include <QWidget>

class QPlainTextEdit;

class TText_Form : public QWidget {
    Q_OBJECT
public:
    explicit TText_Form(QWidget* parent = nullptr);

    // Empties the memo, then fills it with the file's text when the file can be
    // read; a missing file leaves the memo empty.
    void LoadTextFile(const QString& path);

    QPlainTextEdit* Text_Memo = nullptr;
};

// The process-wide text window, made hidden on first use and kept until the
// program ends.
TText_Form* Text_Form();

// Shows the text window over owner, centred on it the first time, and loads
// the file into it.
void ShowTextFile(const QString& path, QWidget* owner);
