// frm_about: the about box with the version, the licence notice and the
// maker's links.
#pragma once

#include <QDialog>
#include <QLabel>

class QPlainTextEdit;
class QPushButton;
class TLicense_Form;

// A label that opens an address when clicked: navy, blue under the pointer.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* parent = nullptr);
    // The address a click opens: Prefix + the label's text.
    QString Prefix;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetColor(const QColor& color);
};

// The title drawn twice: a cream copy 2 pixels right and 1 down under a navy one.
class TShadowTitle : public QWidget {
    Q_OBJECT
public:
    explicit TShadowTitle(const QString& text, QWidget* parent = nullptr);
    QString Text() const { return TitleText; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString TitleText;
};

class TAbout_Form : public QDialog {
    Q_OBJECT
public:
    // license: the window "Show License" opens; may be null.
    explicit TAbout_Form(TLicense_Form* license, QWidget* parent = nullptr);

    // The configured texts, put into the labels at each showing.
    QString RightsNotice;
    QString ContactMail;
    QString WebAddress;

    TShadowTitle* Title = nullptr;
    QLabel* Version_Label = nullptr;
    QPushButton* License_Button = nullptr;
    QPlainTextEdit* Notice_Memo = nullptr;
    TLinkLabel* Mail_Label = nullptr;
    TLinkLabel* Web_Label = nullptr;
    QPushButton* OK_Button = nullptr;
    QLabel* Rights_Label = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void License_ButtonClick();

    TLicense_Form* License;
};

// The program's logo, size × size pixels.
QPixmap ProgramLogo(int size);
