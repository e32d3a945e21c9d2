/*
 * Displays a file as UTF-8 text in a single read-only window shared by the whole process:
 * ShowTextFile fetches it from Text_Form, places and shows it, then has LoadTextFile replace the
 * contents.
 */
#include "frm_text.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TText_Form::TText_Form(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Decoder Result"));
    resize(722, 432);
    Text_Memo = new QPlainTextEdit(this);
    Text_Memo->setReadOnly(true);
    Text_Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Text_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Text_Memo);
}

void TText_Form::LoadTextFile(const QString& path) {
    Text_Memo->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    Text_Memo->setPlainText(QString::fromUtf8(bytes));
}

TText_Form* Text_Form() {
    // The local static is built once, without a parent, so closing an owner cannot delete it.
    static TText_Form* form = new TText_Form();
    return form;
}

void ShowTextFile(const QString& path, QWidget* owner) {
    TText_Form* form = Text_Form();
    // Only a hidden window is moved, so one that is already open stays where the user put it.
    if (!form->isVisible() && owner) {
        const QRect area = owner->frameGeometry();
        form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
    }
    form->show();
    form->LoadTextFile(path);
}
