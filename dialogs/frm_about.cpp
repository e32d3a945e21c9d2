/*
 * Builds a fixed-size About dialog, with its logo and shadowed title painted in code instead of
 * loaded from image files. The constructor creates the widgets and stores the fixed texts;
 * showEvent then has FormShow put them into the labels and read the notice file before the window
 * appears. A click on a link label joins its Prefix to the visible text and hands the result to
 * OpenDesktopUrl, so the text on the label is itself the address.
 */
#include "frm_about.h"

#include "datafiles.h"
#include "desktoplinks.h"
#include "fileversion.h"
#include "frm_license.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);
const QColor Cream(255, 251, 240);
const QColor PaleCream(255, 253, 245);

QFont TitleFont() {
    QFont font;
    font.setPixelSize(20);
    font.setBold(true);
    return font;
}

// Needs the window's final size beforehand; the dialog's fixed size provides it even before the
// first show. Without a primary screen the position is left alone.
void CenterOnScreen(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

} // namespace

QPixmap ProgramLogo(int size) {
    QPixmap logo(size, size);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Navy);
    // The corner radius is a sixth of the side, so a 48 pixel logo has corners of 8 pixels.
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    // A small tree: a root octet with two children, the second with one of its own.
    const qreal u = size / 12.0;
    // Everything is placed on a grid of 12 units, so the drawing scales with size: at 48 pixels u
    // is 4 and these lines are 2.4 wide. They come before the boxes, which then cover the line
    // ends.
    painter.setPen(QPen(Cream, u * 0.6));
    painter.drawLine(QPointF(3 * u, 4 * u), QPointF(3 * u, 9 * u));
    painter.drawLine(QPointF(3 * u, 6.5 * u), QPointF(6 * u, 6.5 * u));
    painter.drawLine(QPointF(3 * u, 9 * u), QPointF(6 * u, 9 * u));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 200, 80));
    painter.drawRect(QRectF(1.5 * u, 1.5 * u, 5 * u, 2.5 * u));
    painter.setBrush(Cream);
    painter.drawRect(QRectF(6 * u, 5.5 * u, 4.5 * u, 2 * u));
    painter.setBrush(QColor(140, 200, 255));
    painter.drawRect(QRectF(6 * u, 8 * u, 4.5 * u, 2 * u));
    return logo;
}

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {
    QFont linkFont = font();
    linkFont.setBold(true);
    linkFont.setUnderline(true);
    setFont(linkFont);
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
    SetColor(Navy);
}

// Changes a copy of the palette; only setPalette makes the new colour take effect on the label.
void TLinkLabel::SetColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
    SetColor(Blue);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
    SetColor(Navy);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release inside the label, so dragging off it before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OpenDesktopUrl(QUrl(Prefix + text()));
    QLabel::mouseReleaseEvent(event);
}

TShadowTitle::TShadowTitle(const QString& text, QWidget* parent)
    : QWidget(parent), TitleText(text) {
    setFont(TitleFont());
}

QSize TShadowTitle::sizeHint() const {
    const QFontMetrics metrics(font());
    // The extra 4 by 2 pixels leave room for the shadow, which is drawn 2 to the right and 1 down.
    return {metrics.horizontalAdvance(TitleText) + 4, metrics.height() + 2};
}

void TShadowTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // drawText takes the baseline, not the top, so the ascent puts the top of the text at the
    // widget's upper edge.
    const int baseline = QFontMetrics(font()).ascent();
    // The shadow is painted first so that the navy text lies over it.
    painter.setPen(Cream);
    painter.drawText(2, baseline + 1, TitleText);
    painter.setPen(Navy);
    painter.drawText(0, baseline, TitleText);
}

// license may be null; the licence button then does nothing. Widgets made here without a parent
// get the dialog as parent through its layout, and are deleted with it.
TAbout_Form::TAbout_Form(TLicense_Form* license, QWidget* parent)
    : QDialog(parent), License(license) {
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(352, 306);

    RightsNotice = QStringLiteral("Copyright \u00A9 2026 Halvorin. All rights reserved.");
    ContactMail = QStringLiteral("support@halvorin.example");
    WebAddress = QStringLiteral("https://www.halvorin.example");

    auto* logoFrame = new QLabel;
    logoFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    logoFrame->setPixmap(ProgramLogo(48));
    // Leaves 4 pixels on each side of the 48 pixel logo for the frame.
    logoFrame->setFixedSize(56, 56);
    logoFrame->setAlignment(Qt::AlignCenter);

    Title = new TShadowTitle(QStringLiteral("ASN.1 Decoder"));
    Version_Label = new QLabel;
    Version_Label->setAlignment(Qt::AlignRight);

    auto* titleColumn = new QVBoxLayout;
    titleColumn->addWidget(Title);
    titleColumn->addWidget(Version_Label);
    titleColumn->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(logoFrame);
    top->addLayout(titleColumn, 1);

    License_Button = new QPushButton(QStringLiteral("Show License"));
    // Push buttons in a dialog are auto-default unless told otherwise; with that off, Enter still
    // presses OK while this button has the focus.
    License_Button->setAutoDefault(false);
    connect(License_Button, &QPushButton::clicked, this, &TAbout_Form::License_ButtonClick);

    Notice_Memo = new QPlainTextEdit;
    Notice_Memo->setReadOnly(true);
    Notice_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Notice_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Notice_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont small = Notice_Memo->font();
    small.setPixelSize(9);
    Notice_Memo->setFont(small);
    QPalette memoPalette = Notice_Memo->palette();
    memoPalette.setColor(QPalette::Base, PaleCream);
    memoPalette.setColor(QPalette::Text, Qt::black);
    Notice_Memo->setPalette(memoPalette);

    Mail_Label = new TLinkLabel;
    Mail_Label->Prefix = QStringLiteral("mailto:");
    Web_Label = new TLinkLabel;

    OK_Button = new QPushButton(QStringLiteral("OK"));
    OK_Button->setDefault(true);
    OK_Button->setMinimumWidth(160);
    connect(OK_Button, &QPushButton::clicked, this, &QDialog::accept);

    Rights_Label = new QLabel;
    Rights_Label->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(License_Button);
    // The stretch of 1 gives the notice the height the other rows leave over.
    layout->addWidget(Notice_Memo, 1);
    // Centred at the width of their text, so only the text is a link.
    layout->addWidget(Mail_Label, 0, Qt::AlignHCenter);
    layout->addWidget(Web_Label, 0, Qt::AlignHCenter);
    layout->addWidget(OK_Button, 0, Qt::AlignHCenter);
    layout->addWidget(Rights_Label);
}

// Runs at each showing, so the notice is read afresh and the dialog is centred again.
void TAbout_Form::showEvent(QShowEvent* event) {
    FormShow();
    CenterOnScreen(this);
    QDialog::showEvent(event);
}

void TAbout_Form::FormShow() {
    // Set first so that it stays visible when the file cannot be opened; an empty file that opens
    // replaces it with nothing.
    Notice_Memo->setPlainText(QStringLiteral("error - not found"));
    QFile notice(ProgramDataFile(LicenseNoticeFile()));
    if (notice.open(QIODevice::ReadOnly | QIODevice::Text))
        Notice_Memo->setPlainText(QString::fromUtf8(notice.readAll()));
    Rights_Label->setText(RightsNotice);
    Mail_Label->setText(ContactMail);
    Web_Label->setText(WebAddress);
    Version_Label->setText(QStringLiteral("version : ") + GetFileVersion());
}

void TAbout_Form::License_ButtonClick() {
    if (License) License->exec();
}
