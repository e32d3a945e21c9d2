/*
 * Shows a result file as plain text and, on a second page, a listing that is made only when
 * someone looks at it. ShowTextFile drives the single window: it places and shows it, loads the
 * file, then hands over the function that makes the listing. That function waits in MakeListing
 * until the second page is current; FillListing then runs it once and drops it.
 */
#include "frm_text.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int ListingPage = 1;

QPlainTextEdit* Memo(QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return memo;
}

} // namespace

TText_Form::TText_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Decoder Result"));
    resize(722, 432);
    Pages = new QTabWidget(this);
    Pages->setDocumentMode(true);
    Text_Memo = Memo(Pages);
    Listing_Memo = Memo(Pages);
    // The listing's columns line up only in a font of fixed width.
    Listing_Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Pages->addTab(Text_Memo, QStringLiteral("Document"));
    Pages->addTab(Listing_Memo, QStringLiteral("Listing"));
    Pages->setTabEnabled(ListingPage, false);
    connect(Pages, &QTabWidget::currentChanged, this, &TText_Form::FillListing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pages);
}

void TText_Form::LoadTextFile(const QString& path) {
    Text_Memo->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    Text_Memo->setPlainText(QString::fromUtf8(bytes));
}

void TText_Form::SetListing(std::function<QString()> make) {
    // The old listing goes first, so it cannot be seen beside a new document while the new listing
    // is still to be made.
    Listing_Memo->clear();
    MakeListing = std::move(make);
    Pages->setTabEnabled(ListingPage, bool(MakeListing));
    if (!MakeListing)
        Pages->setCurrentIndex(0);
    else
        FillListing();
}

// A listing once made lets go of what made it (the PDU it holds).
void TText_Form::FillListing() {
    // currentChanged reports a switch to either page, and a listing already made has left
    // MakeListing empty; both cases end here.
    if (Pages->currentIndex() != ListingPage || !MakeListing) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Listing_Memo->setPlainText(MakeListing());
    QApplication::restoreOverrideCursor();
    MakeListing = nullptr;
}

TText_Form* Text_Form() {
    static TText_Form* form = new TText_Form();
    return form;
}

void ShowTextFile(const QString& path, QWidget* owner, std::function<QString()> listing) {
    TText_Form* form = Text_Form();
    // Only a hidden window is moved, so a visible one stays where the user put it. At 722 by 432
    // its corner goes 361 left of and 216 above the owner's centre.
    if (!form->isVisible() && owner) {
        const QRect area = owner->frameGeometry();
        form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
    }
    form->show();
    form->LoadTextFile(path);
    form->SetListing(std::move(listing));
}
