#include "ResultRowMenu.h"

#include "ElementOctets.h"
#include "ResultTextDump.h"
#include "ResultTree.h"
#include "atomicwrite.h"
#include "messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

// The dialog does not ask before replacing a file: the name it returns may
// still get a suffix, so the menu asks for the name really written. The
// suggested name's suffix picks the filter.
TSaveFileNameAsker AskSaveFileName = [](QWidget* parent, const QString& caption,
                                        const QString& suggested) {
    const QString filter = QFileInfo(suggested).suffix() == QStringLiteral("txt")
                               ? QStringLiteral("Text files (*.txt);;All files (*)")
                               : QStringLiteral("DER files (*.der);;All files (*)");
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
};

// The items carry their field names as object names, by which tests find them.
TResultRowMenu::TResultRowMenu(QWidget* parent) : QMenu(parent) {
    BuildItems();
    const std::pair<QAction*, const char*> named[] = {
        {pmiCopyElementHex, "pmiCopyElementHex"},
        {pmiCopyElementBase64, "pmiCopyElementBase64"},
        {pmiSaveElement, "pmiSaveElement"},
        {pmiSaveText, "pmiSaveText"},
        {pmiCopyValue, "pmiCopyValue"},
        {pmiCopyDescription, "pmiCopyDescription"},
        {pmiCopyPath, "pmiCopyPath"},
        {pmiDecodeContents, "pmiDecodeContents"},
    };
    for (const auto& [item, name] : named)
        item->setObjectName(QLatin1String(name));
}

void TResultRowMenu::BuildItems() {
    pmiCopyElementHex = addAction(QStringLiteral("Copy Element as Hex"));
    pmiCopyElementBase64 = addAction(QStringLiteral("Copy Element as Base64"));
    pmiSaveElement = addAction(QStringLiteral("Save Element as DER..."));
    pmiSaveText = addAction(QStringLiteral("Save as Text..."));
    addSeparator();
    pmiCopyValue = addAction(QStringLiteral("Copy Value"));
    pmiCopyDescription = addAction(QStringLiteral("Copy Description"));
    pmiCopyPath = addAction(QStringLiteral("Copy Path"));
    pmiCopyPath->setEnabled(false);
    connect(pmiCopyPath, &QAction::triggered, this, &TResultRowMenu::pmiCopyPathClick);
    addSeparator();
    pmiDecodeContents = addAction(QStringLiteral("Decode Contents in New Window"));
    connect(pmiDecodeContents, &QAction::triggered, this, &TResultRowMenu::pmiDecodeContentsClick);
    connect(pmiCopyElementHex, &QAction::triggered, this, &TResultRowMenu::pmiCopyElementHexClick);
    connect(pmiCopyElementBase64, &QAction::triggered, this,
            &TResultRowMenu::pmiCopyElementBase64Click);
    connect(pmiSaveElement, &QAction::triggered, this, &TResultRowMenu::pmiSaveElementClick);
    connect(pmiSaveText, &QAction::triggered, this, &TResultRowMenu::pmiSaveTextClick);
    connect(pmiCopyValue, &QAction::triggered, this, &TResultRowMenu::pmiCopyValueClick);
    connect(pmiCopyDescription, &QAction::triggered, this,
            &TResultRowMenu::pmiCopyDescriptionClick);
}

void TResultRowMenu::SetTarget(pugi::xml_node element, const std::string* pduHex,
                               TValueMode valueMode) {
    SetTargetRecord(TElementRecord::Read(element), pduHex, valueMode);
}

void TResultRowMenu::SetTargetRecord(const TElementRecord& record, const std::string* pduHex,
                                     TValueMode valueMode) {
    Target = record;
    PduHex = pduHex;
    ValueMode = valueMode;
    pmiDecodeContents->setEnabled(!ContentsToDecode(record).empty());
    pmiSaveText->setEnabled(pduHex && !pduHex->empty());
}

std::string TResultRowMenu::ContentsToDecode(pugi::xml_node element) {
    return ContentsToDecode(TElementRecord::Read(element));
}

std::string TResultRowMenu::ContentsToDecode(const TElementRecord& record) {
    if (!record.FirstChildIsText()) return {};
    std::string_view digits = record.ValueText();
    if (digits == " ") return {};
    if (std::string_view(record.Element().name()) == "UNIVERSAL_PRIMITIVE_BITSTRING")
        digits.remove_prefix(std::min<size_t>(2, digits.size()));
    return std::string(digits);
}

void TResultRowMenu::pmiDecodeContentsClick() {
    const std::string digits = ContentsToDecode(Target);
    if (digits.empty()) return;
    emit DecodeContentsAsked(QString::fromLatin1(digits.data(), qsizetype(digits.size())));
}

std::string TResultRowMenu::OctetsOfElement() const {
    return PduHex ? ElementOctets::ElementOctetString(Target, *PduHex) : std::string();
}

// The digits are cut from the grid's own cleaned copy of the PDU, so they
// read as the grid's copy writes them.
void TResultRowMenu::pmiCopyElementHexClick() {
    if (!Target.Element() || !PduHex) return;
    QApplication::clipboard()->setText(
        QString::fromStdString(ElementOctets::ElementHex(Target, *PduHex)));
}

void TResultRowMenu::pmiCopyElementBase64Click() {
    if (!Target.Element() || !PduHex) return;
    const QByteArray octets = QByteArray::fromStdString(OctetsOfElement());
    QApplication::clipboard()->setText(QString::fromLatin1(octets.toBase64()));
}

// A file name without a suffix gets that of the suggested name; a name with
// one keeps it.
static QString WithSuffix(const QString& name, const QString& suggested) {
    return QFileInfo(name).suffix().isEmpty()
               ? name + QStringLiteral(".") + QFileInfo(suggested).suffix()
               : name;
}

// Asks for a file name until the user cancels, gives a file that does not
// exist yet, or agrees to replace the file that will really be written.
static QString AskFileNameToWrite(QWidget* owner, const QString& caption, QString suggested) {
    const QString first = suggested;
    for (;;) {
        const QString name = AskSaveFileName(owner, caption, suggested);
        if (name.isEmpty()) return QString();
        const QString path = WithSuffix(name, first);
        const QFileInfo file(path);
        if (!file.exists() ||
            AskQuestion(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                            .arg(file.fileName()),
                        owner))
            return path;
        suggested = path;
    }
}

// The octets go to a temporary file beside the chosen one, which replaces it
// only when all of them were written: a full disk keeps the old file. what
// names the octets in the message of a failure ("element").
static void WriteChosenFile(const QString& path, const QByteArray& octets, const QString& what,
                            QWidget* owner) {
    QString problem;
    if (!WriteFileAtomically(path, octets, &problem))
        ShowError(QStringLiteral("The %1 could not be saved to %2 !\n%3.")
                      .arg(what, QDir::toNativeSeparators(path), problem),
                  owner);
}

void TResultRowMenu::pmiSaveElementClick() {
    if (!Target.Element() || !PduHex) return;
    QWidget* owner = parentWidget();
    const QString path = AskFileNameToWrite(owner, QStringLiteral("Save Element as DER"),
                                            QStringLiteral("element.der"));
    if (path.isEmpty()) return;
    if (ElementOctets::ClaimsPastEnd(Target, *PduHex))
        ShowWarning(QStringLiteral("The element runs past the end of the PDU: the file holds only "
                                   "the octets present and is not valid DER."),
                    owner);
    WriteChosenFile(path, QByteArray::fromStdString(OctetsOfElement()), QStringLiteral("element"),
                    owner);
}

// The dump of the whole PDU with every value whole, made only once the name is chosen.
void TResultRowMenu::pmiSaveTextClick() {
    if (!Target.Element() || !PduHex || PduHex->empty()) return;
    QWidget* owner = parentWidget();
    const QString path =
        AskFileNameToWrite(owner, QStringLiteral("Save as Text"), QStringLiteral("result.txt"));
    if (path.isEmpty()) return;
    const TDumpLabels labels = DumpLabels ? DumpLabels() : TDumpLabels();
    WriteChosenFile(
        path, QByteArray::fromStdString(PduDumpText(*PduHex, DumpEncapsulated, true, &labels)),
        QStringLiteral("result"), owner);
}

void TResultRowMenu::pmiCopyValueClick() {
    if (!Target.Element()) return;
    QApplication::clipboard()->setText(
        QString::fromStdString(ValueForMode(Target.ValueText(), ValueMode)));
}

void TResultRowMenu::SetTargetPath(const QString& path) {
    TargetPath = path;
    pmiCopyPath->setEnabled(!path.isEmpty());
}

void TResultRowMenu::pmiCopyPathClick() {
    if (!TargetPath.isEmpty()) QApplication::clipboard()->setText(TargetPath);
}

void TResultRowMenu::pmiCopyDescriptionClick() {
    if (!Target.Element()) return;
    QApplication::clipboard()->setText(QString::fromStdString(AddInfoText(Target.Description())));
}
