// TText_Form: the one plain text window in which result viewers show a result
// file as it is stored, and beside it the listing of the same result.
#pragma once

#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QTabWidget;

class TText_Form : public QWidget {
    Q_OBJECT
public:
    explicit TText_Form(QWidget* parent = nullptr);

    // Empties the memo, then fills it with the file's text when the file can be
    // read; a missing file leaves the memo empty.
    void LoadTextFile(const QString& path);
    // The listing of the result now shown, made the first time the page "Listing" is
    // shown (at once when it is the current page), so that a look at the document
    // never waits for it. Without one the page is disabled and "Document" is shown.
    void SetListing(std::function<QString()> make);

    // The pages "Document" (Text_Memo, first and shown at first) and "Listing".
    QTabWidget* Pages = nullptr;
    QPlainTextEdit* Text_Memo = nullptr;
    QPlainTextEdit* Listing_Memo = nullptr;

private:
    void FillListing();

    std::function<QString()> MakeListing;
};

// The process-wide text window, made hidden on first use and kept until the
// program ends.
TText_Form* Text_Form();

// Shows the text window over owner, centred on it the first time, and loads
// the file into it, with the listing that goes with it (none: the page is disabled).
void ShowTextFile(const QString& path, QWidget* owner, std::function<QString()> listing = {});
