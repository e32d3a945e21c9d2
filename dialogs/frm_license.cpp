/*
 * Shows the licence text in a read-only, fixed-size dialog that reads its file anew at each
 * showing. The constructor builds the memo and the OK button once; showEvent then loads the text
 * and centres the window before the base class handles the event. A replaced file therefore
 * appears at the next showing without a new dialog object.
 */
#include "frm_license.h"

#include "datafiles.h"
#include "messages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TLicense_Form::TLicense_Form(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Sorvanta License"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(604, 371);

    License_Memo = new QPlainTextEdit;
    License_Memo->setReadOnly(true);
    License_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    License_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    License_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = License_Memo->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 230));
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    License_Memo->setPalette(palette);
    // This stands until a load succeeds, so it is what the user sees when the first read fails.
    License_Memo->setPlainText(QStringLiteral("error - not found"));

    OK_Button = new QPushButton(QStringLiteral("OK"));
    OK_Button->setDefault(true);
    connect(OK_Button, &QPushButton::clicked, this, &QDialog::accept);

    auto* panel = new QWidget;
    panel->setFixedHeight(41);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 8, 0);
    panelLayout->addStretch();
    panelLayout->addWidget(OK_Button);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(License_Memo, 1);
    layout->addWidget(panel);
}

void TLicense_Form::showEvent(QShowEvent* event) {
    LoadLicenseText();
    // The window goes to the middle of the primary screen's free area at each showing, wherever it
    // was moved before; with no screen it keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

void TLicense_Form::LoadLicenseText() {
    const QString path = ProgramDataFile(LicenseTextFile());
    QFile file(path);
    // Text mode turns CRLF line ends into single newlines for the memo.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowError(QStringLiteral("Cannot open file \"%1\". %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString()),
                  this);
        return;
    }
    License_Memo->setPlainText(QString::fromUtf8(file.readAll()));
}
