/*
 * Keeps the user's module files in the list widget itself: Fill loads the page, the two buttons
 * edit the rows, and Files and AutoPick read the result back. Adding or removing a row starts no
 * load here, so the error text still describes the last load, not the list as edited. That text
 * comes from the shared UserModules() object and is refreshed by Fill and by its Changed signal.
 */
#include "fr_modules.h"

#include "usermodules.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QStringList ChooseFilesDialog(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getOpenFileNames(
        parent, title, folder, QStringLiteral("ASN.1 modules (*.asn *.asn1);;All files (*)"));
}

} // namespace

// The order of the tests matters: a running load hides the results of the one before, and without
// user files the errors are not looked at.
QString ModuleErrorsText() {
    const TUserModules& modules = UserModules();
    if (modules.Loading()) return QStringLiteral("Loading...");
    if (modules.Files().empty()) return QStringLiteral("Built-in modules only");
    if (modules.Errors().empty()) return QStringLiteral("No errors");
    QStringList lines;
    for (const Asn1Schema::Diagnostic& diagnostic : modules.Errors())
        lines << QString::fromStdString(ModuleErrorText(diagnostic));
    return lines.join(QLatin1Char('\n'));
}

// ChooseFiles gets the real dialog here, so a replacement has to be set after construction. The
// widgets are made without a parent; adding them to the layout gives them to this frame, which
// then deletes them.
TModules_Frame::TModules_Frame(QWidget* parent) : QWidget(parent), ChooseFiles(ChooseFilesDialog) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("Module files, linked with the built-in modules")));
    layout->addWidget(CreateListRow(), 1);
    AutoPick_CB = new QCheckBox(QStringLiteral("Pick the type automatically"));
    layout->addWidget(AutoPick_CB, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(QStringLiteral("Errors of the last load")));
    Errors_Memo = new QPlainTextEdit;
    Errors_Memo->setReadOnly(true);
    Errors_Memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->addWidget(Errors_Memo, 1);
    // Errors of a load that ends while the page is shown (the one at start-up) show at once.
    connect(&UserModules(), &TUserModules::Changed, this, &TModules_Frame::ShowErrors);
}

// The returned row has no parent yet; the caller must put it into a layout, which takes ownership.
QWidget* TModules_Frame::CreateListRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    Modules_List = new QListWidget;
    Modules_List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(Modules_List, &QListWidget::itemSelectionChanged, this, &TModules_Frame::UpdateButtons);
    Add_Button = new QPushButton(QStringLiteral("Add..."));
    // Push buttons in a QDialog are auto-default, so without this Enter could click the button
    // instead of the dialog's own default.
    Add_Button->setAutoDefault(false);
    connect(Add_Button, &QPushButton::clicked, this, &TModules_Frame::Add_ButtonClick);
    Remove_Button = new QPushButton(QStringLiteral("Remove"));
    Remove_Button->setAutoDefault(false);
    connect(Remove_Button, &QPushButton::clicked, this, &TModules_Frame::Remove_ButtonClick);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Add_Button);
    buttons->addWidget(Remove_Button);
    buttons->addStretch();
    layout->addWidget(Modules_List, 1);
    layout->addLayout(buttons);
    return row;
}

void TModules_Frame::Fill(const QStringList& files, bool autoPick) {
    Modules_List->clear();
    for (const QString& file : files) {
        auto* item = new QListWidgetItem(file, Modules_List);
        item->setToolTip(file);
    }
    AutoPick_CB->setChecked(autoPick);
    // Called directly, as refilling the list need not emit a selection change.
    UpdateButtons();
    ShowErrors();
}

QStringList TModules_Frame::Files() const {
    QStringList files;
    for (int row = 0; row < Modules_List->count(); ++row)
        files << Modules_List->item(row)->text();
    return files;
}

bool TModules_Frame::AutoPick() const {
    return AutoPick_CB->isChecked();
}

// A file already listed is not listed twice: it would define its modules twice. The chooser
// starts in the folder of the last file listed, where the next module most likely is.
void TModules_Frame::Add_ButtonClick() {
    QStringList listed = Files();
    const QString folder = listed.isEmpty() ? QString() : QFileInfo(listed.last()).absolutePath();
    const QStringList chosen = ChooseFiles(this, QStringLiteral("Add ASN.1 module files"), folder);
    for (const QString& file : chosen)
        if (!file.isEmpty() && !listed.contains(file)) {
            // Extending the copy as well also catches a path that occurs twice in chosen.
            listed << file;
            auto* item = new QListWidgetItem(file, Modules_List);
            item->setToolTip(file);
        }
    UpdateButtons();
}

void TModules_Frame::Remove_ButtonClick() {
    // selectedItems returns a separate list, so deleting while looping is sound; an item's
    // destructor takes it out of the widget.
    for (QListWidgetItem* item : Modules_List->selectedItems())
        delete item;
    UpdateButtons();
}

void TModules_Frame::UpdateButtons() {
    Remove_Button->setEnabled(!Modules_List->selectedItems().isEmpty());
}

void TModules_Frame::ShowErrors() {
    Errors_Memo->setPlainText(ModuleErrorsText());
}
