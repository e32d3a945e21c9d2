// frm_license: the window with the program's licence text.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TLicense_Form : public QDialog {
    Q_OBJECT
public:
    explicit TLicense_Form(QWidget* parent = nullptr);

    QPlainTextEdit* License_Memo = nullptr;
    QPushButton* OK_Button = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Loads the licence text; when it cannot be read the memo keeps what it
    // shows and the error is reported.
    void LoadLicenseText();
};
