// The row menu on its own: its commands copy and save the octets that the
// engine read for an element, the value in the pane's mode and the
// description; a cancelled or failed save.
#include "ResultRowMenuParts.h"
#include "SaveAnswer.h"

#include "Asn1Ber.h"
#include "ResultTree.h"
#include "ViewerTestDocs.h"
#include "filesizelimit.h"
#include "messages.h"
#include "permissionbits.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// The nodes in the order in which a fully expanded tree lists them.
// The elements the engine read from the PDU, without the rows of BER found
// inside contents.
std::vector<pugi::xml_node> ElementsInRowOrder(const TResultTree& tree) {
    // Leaves out the encapsulated rows because the scan that the tests compare with has no records
    // for them. An index into the result equals a row number only if no such row comes before it.
    // The nodes are handles into the tree's XML document, so the tree must outlive the list.
    std::vector<pugi::xml_node> elements;
    for (int32_t node = 0; node >= 0; node = tree.NextNode(node))
        if (!tree.Row(node).Encapsulated) elements.push_back(tree.Row(node).Element);
    return elements;
}

} // namespace

// The tests trigger the menu's actions directly and never open the menu. TSaveAnswer supplies the
// file names for the save dialog and TRecordedMessages collects the messages, so both are created
// before the command is triggered. The menu is given the address of the PDU text, so that string
// has to stay alive as well.
class ResultRowMenuTest : public QObject {
    Q_OBJECT
private slots:
    void commandsInOrder();
    void copiesEveryElementOfACertificateChain();
    void savesAnElementAsDer();
    void saveAddsDerSuffix_data();
    void saveAddsDerSuffix();
    void saveWarnsOfAnIncompleteElement();
    void saveCancelledOrFailed();
    void replacingAsksForTheNameWritten_data();
    void replacingAsksForTheNameWritten();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void indefiniteLengths_data();
    void indefiniteLengths();
    void copyValueFollowsTheValueMode();
    void withoutAnElementNothingHappens();
};

void ResultRowMenuTest::commandsInOrder() {
    TResultRowMenu menu;
    QStringList texts;
    // Separators have no text of their own and are written as "-", so their places are checked
    // along with the commands.
    for (QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The extra parentheses keep the commas inside the braces from being read as further arguments
    // of the QCOMPARE macro.
    QCOMPARE(texts,
             (QStringList{"Copy Element as Hex", "Copy Element as Base64", "Save Element as DER...",
                          "Save as Text...", "-", "Copy Value", "Copy Description", "Copy Path",
                          "-", "Decode Contents in New Window"}));
}

// Two sample certificates in one SEQUENCE: every fifth element copies the
// octets that the engine read for it.
void ResultRowMenuTest::copiesEveryElementOfACertificateChain() {
    const QString certificate = CertificateHex();
    // The length field needs octets, while size() counts hex digits. Two certificates of size / 2
    // octets each add up to exactly size octets, so the number fits unchanged: 1000 digits each
    // would give 3082 03E8. Four digits hold it up to 65,535.
    const QString hex = QStringLiteral("3082%1").arg(certificate.size(), 4, 16, QLatin1Char('0')) +
                        certificate + certificate;
    const std::string pdu = hex.toStdString();
    TResultTree tree;
    LoadTree(tree, hex);
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(pdu);
    std::vector<const Asn1Ber::OutputList*> records;
    // End-of-contents markers are records of the scan but have no row in the tree, so they are
    // dropped to keep both lists in step.
    for (const Asn1Ber::OutputList& record : scan.List)
        if (!record.IsEndOfContents()) records.push_back(&record);
    const std::vector<pugi::xml_node> elements = ElementsInRowOrder(tree);
    // The loop below uses one index for both lists, which is valid only if they have the same
    // length.
    QCOMPARE(elements.size(), records.size());
    TResultRowMenu menu;
    for (size_t row = 0; row < elements.size(); row += 5) {
        const Asn1Ber::OutputList& record = *records[row];
        menu.SetTarget(elements[row], &pdu, TValueMode::Hex);
        RowMenuItemOf(menu, "pmiCopyElementHex")->trigger();
        // Record positions count octets and the text has two digits per octet. For the INTEGER in
        // 3003020105, Pos is 2, DatPos 4 and DataLen 1, which gives mid(4, 6), or 020105: header
        // and content together.
        QCOMPARE(QApplication::clipboard()->text(),
                 hex.mid(2 * record.Pos, 2 * (record.DatPos + record.DataLen - record.Pos)));
    }

    // Child 1 of the outer SEQUENCE is the second certificate, as children count from 0. Its text
    // equals the first, so a copy from a wrong offset would show.
    const pugi::xml_node second = tree.Row(tree.ChildNode(0, 1)).Element;
    menu.SetTarget(second, &pdu, TValueMode::Hex);
    RowMenuItemOf(menu, "pmiCopyElementHex")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), certificate);
    RowMenuItemOf(menu, "pmiCopyElementBase64")->trigger();
    // Compares the decoded octets and not the Base64 text. fromBase64 skips characters outside its
    // alphabet, so line breaks in the copied text would make no difference.
    QCOMPARE(QByteArray::fromBase64(QApplication::clipboard()->text().toLatin1()),
             QByteArray::fromHex(certificate.toLatin1()));
}

void ResultRowMenuTest::savesAnElementAsDer() {
    const QString certificate = CertificateHex();
    const std::string pdu = certificate.toStdString();
    TResultTree tree;
    LoadTree(tree, certificate);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("certificate.der"));
    TSaveAnswer answer(path);
    TRecordedMessages messages;
    TResultRowMenu menu;
    menu.SetTarget(tree.Row(0).Element, &pdu, TValueMode::Hex);
    RowMenuItemOf(menu, "pmiSaveElement")->trigger();
    QCOMPARE(answer.Captions, QStringList{QStringLiteral("Save Element as DER")});
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file holds the raw octets, not the hex text that the PDU is kept in.
    QCOMPARE(saved.readAll(), QByteArray::fromHex(certificate.toLatin1()));
    // A complete element saved under a new name brings up neither a warning nor a question.
    QVERIFY(messages.Entries.isEmpty());
}

void ResultRowMenuTest::saveAddsDerSuffix_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "element"
                               << "element.der";
    QTest::newRow("der") << "element.der"
                         << "element.der";
    QTest::newRow("other suffix") << "element.cer"
                                  << "element.cer";
    // The suffix is looked for in the file name alone. The point in "v1.2" must not pass for one,
    // or the file would be written without .der.
    QTest::newRow("point in the folder only") << "v1.2/element"
                                              << "v1.2/element.der";
}

void ResultRowMenuTest::saveAddsDerSuffix() {
    QFETCH(QString, answer);
    QFETCH(QString, written);
    const std::string pdu = "3003020105";
    TResultTree tree;
    LoadTree(tree, QString::fromStdString(pdu));
    QTemporaryDir dir;
    // The folder has to exist beforehand, because saving does not create folders.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("v1.2")));
    TSaveAnswer saveAnswer(dir.filePath(answer));
    TRecordedMessages messages;
    TResultRowMenu menu;
    menu.SetTarget(tree.Row(0).Element, &pdu, TValueMode::Hex);
    RowMenuItemOf(menu, "pmiSaveElement")->trigger();
    QFile saved(dir.filePath(written));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray::fromHex("3003020105"));
    QVERIFY(messages.Entries.isEmpty());
}

// An element whose octets run past the end of the PDU is saved as far as it goes, after a
// warning that the file is not valid DER.
void ResultRowMenuTest::saveWarnsOfAnIncompleteElement() {
    // The header announces 0A, that is 10 content octets, but only the three of 020105 follow. The
    // file gets the 5 octets that are there.
    const std::string pdu = "300A020105";
    TResultTree tree;
    LoadTree(tree, QString::fromStdString(pdu));
    QTemporaryDir dir;
    TSaveAnswer answer(dir.filePath(QStringLiteral("cut.der")));
    TRecordedMessages messages;
    TResultRowMenu menu;
    menu.SetTarget(tree.Row(0).Element, &pdu, TValueMode::Hex);
    RowMenuItemOf(menu, "pmiSaveElement")->trigger();
    // The warning is the only message: it is not followed by an error, and the file is still
    // written.
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries.first().Kind, TMessageKind::Warning);
    QVERIFY(messages.Entries.first().Text.contains(QStringLiteral("not valid DER")));
    QFile saved(dir.filePath(QStringLiteral("cut.der")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray::fromHex("300A020105"));
}

void ResultRowMenuTest::saveCancelledOrFailed() {
    const std::string pdu = "3003020105";
    TResultTree tree;
    LoadTree(tree, QString::fromStdString(pdu));
    QTemporaryDir dir;
    TRecordedMessages messages;
    TResultRowMenu menu;
    menu.SetTarget(tree.Row(0).Element, &pdu, TValueMode::Hex);
    {
        // The block ends this answer before the next one is created. The braces around QString()
        // matter: with round brackets the line would declare a function. The empty name means that
        // the dialog was cancelled.
        TSaveAnswer cancelled{QString()};
        RowMenuItemOf(menu, "pmiSaveElement")->trigger();
        QCOMPARE(cancelled.Captions.size(), 1);
        // Cancelling is silent and leaves the folder empty.
        QVERIFY(messages.Entries.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
    }
    TSaveAnswer unwritable(dir.filePath(QStringLiteral("missing/folder/x.der")));
    RowMenuItemOf(menu, "pmiSaveElement")->trigger();
    // The cancelled save added nothing to the list, so the one entry is the error from this second
    // attempt.
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries.first().Kind, TMessageKind::Error);
    QVERIFY(messages.Entries.first().Text.startsWith(
        QStringLiteral("The element could not be saved to ")));
}

// The question names the file that is really written: the typed name with
// the suffix added. No keeps the file and asks for another name.
void ResultRowMenuTest::replacingAsksForTheNameWritten_data() {
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("written");
    const QString question = QStringLiteral("cert.der already exists.\nDo you want to replace it?");
    QTest::newRow("suffix added, yes")
        << "cert.der" << QStringList{"cert"} << true << QStringList{question} << "cert.der";
    QTest::newRow("suffix typed, yes")
        << "cert.der" << QStringList{"cert.der"} << true << QStringList{question} << "cert.der";
    // After No the dialog comes up again and takes the second answer. The save then goes to
    // other.der, where nothing has to be replaced.
    QTest::newRow("no, then another name") << "cert.der" << QStringList{"cert", "other"} << false
                                           << QStringList{question} << "other.der";
    // There is only one answer, so the second dialog counts as cancelled. An empty "written"
    // stands for no new file.
    QTest::newRow("no, then cancel")
        << "cert.der" << QStringList{"cert"} << false << QStringList{question} << "";
    // The file called cert is not the one being written, so no question is asked and both files
    // exist afterwards.
    QTest::newRow("only the typed name exists")
        << "cert" << QStringList{"cert"} << false << QStringList{} << "cert.der";
}

void ResultRowMenuTest::replacingAsksForTheNameWritten() {
    QFETCH(QString, existing);
    QFETCH(QStringList, answers);
    QFETCH(bool, replace);
    QFETCH(QStringList, questions);
    QFETCH(QString, written);
    const std::string pdu = "3003020105";
    TResultTree tree;
    LoadTree(tree, QString::fromStdString(pdu));
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath(existing), "old"));
    QStringList paths;
    for (const QString& answer : answers)
        paths << dir.filePath(answer);
    TSaveAnswer saveAnswer(paths);
    TRecordedMessages messages;
    // The reply that a question gets. Rows that bring up no question do not depend on it.
    messages.Answer = replace;
    TResultRowMenu menu;
    menu.SetTarget(tree.Row(0).Element, &pdu, TValueMode::Hex);
    RowMenuItemOf(menu, "pmiSaveElement")->trigger();
    QStringList asked;
    // Anything other than a question, such as an error, fails the test at once.
    for (const auto& entry : messages.Entries) {
        QCOMPARE(entry.Kind, TMessageKind::Question);
        asked << entry.Text;
    }
    QCOMPARE(asked, questions);
    // Unless the existing file is the one written, its old content must still be there, also after
    // No.
    if (written != existing) QCOMPARE(FileBytes(dir.filePath(existing)), QByteArray("old"));
    if (!written.isEmpty())
        QCOMPARE(FileBytes(dir.filePath(written)), QByteArray::fromHex("3003020105"));
    // These are the cases in which the dialog opened twice. The second time it proposes the name
    // with the suffix added, even if "cert" was typed. value(1) gives an empty string if there was
    // no second dialog, so the test fails without reading past the end.
    if (answers.size() > 1 || written.isEmpty())
        QCOMPARE(saveAnswer.Suggested.value(1), dir.filePath("cert.der"));
    // The condition before the question mark is the whole "or" expression. One file is left if
    // nothing was written or the old one was replaced, otherwise two. A leftover temporary file
    // would also break the count.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(),
             written.isEmpty() || written == existing ? 1 : 2);
}

// A save that fails says which file and why, and leaves what was there.
void ResultRowMenuTest::failedSaveKeepsTheOldFile_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("diskOctets");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder")
        << "missing/folder" << false << 0 << "No such file or directory";
    QTest::newRow("folder that cannot be written") << "locked" << true << 0 << "Permission denied";
    // The limit is 4 octets and the element has 5, so the write itself fails after the file could
    // be opened.
    QTest::newRow("full disk") << "full" << false << 4 << "File too large";
}

void ResultRowMenuTest::failedSaveKeepsTheOldFile() {
    QFETCH(QString, folder);
    QFETCH(bool, locked);
    QFETCH(int, diskOctets);
    QFETCH(QString, reason);
    const std::string pdu = "3003020105";
    TResultTree tree;
    LoadTree(tree, QString::fromStdString(pdu));
    QTemporaryDir dir;
    const QString path = dir.filePath(folder + "/x.der");
    // A missing folder cannot hold an old file. In that case no question comes before the error.
    const bool hasOld = !folder.startsWith("missing");
    if (hasOld) {
        QVERIFY(QDir().mkpath(dir.filePath(folder)));
        QVERIFY(WriteBytes(path, "old"));
    }
    // Takes write permission from the folder only after the old file has been put there, since no
    // file could be created in it later.
    if (locked)
        QVERIFY(QFile::setPermissions(dir.filePath(folder), QFile::ReadOwner | QFile::ExeOwner));
    TSaveAnswer answer(path);
    TRecordedMessages messages;
    messages.Answer = true;
    TResultRowMenu menu;
    menu.SetTarget(tree.Row(0).Element, &pdu, TValueMode::Hex);
    {
        // The block confines these two objects to the save. Both are gone before the permissions
        // are restored and the results are read.
        TPermissionBitsApply bits;
        std::optional<TFileSizeLimit> full;
        // The size limit is set up for the full disk row only, and after the old file has been
        // written.
        if (diskOctets > 0) full.emplace(diskOctets);
        RowMenuItemOf(menu, "pmiSaveElement")->trigger();
    }
    // Gives the folder its write permission back before the checks, which may leave the function
    // early. Otherwise QTemporaryDir could not delete the folder's content.
    if (locked)
        QFile::setPermissions(dir.filePath(folder),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With an old file there are two messages, the question whether to replace it and then the
    // error. Without one there is only the error.
    QCOMPARE(messages.Entries.size(), hasOld ? 2 : 1);
    QCOMPARE(messages.Entries.last().Kind, TMessageKind::Error);
    QCOMPARE(messages.Entries.last().Text,
             QStringLiteral("The element could not be saved to %1 !\n%2.")
                 .arg(QDir::toNativeSeparators(path), reason));
    // The old content has to survive in full, even when writing broke off half way. For the
    // missing folder FileBytes gives an empty array.
    QCOMPARE(FileBytes(path), hasOld ? QByteArray("old") : QByteArray());
    // No partly written file may stay behind next to the old one.
    if (hasOld) QCOMPARE(QDir(dir.filePath(folder)).entryList(QDir::Files), QStringList{"x.der"});
}

void ResultRowMenuTest::indefiniteLengths_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("copied");
    // SEQUENCE { SEQUENCE { INTEGER 5 } INTEGER 6 } NULL, both SEQUENCEs of
    // indefinite length.
    QTest::newRow("outer SEQUENCE as hex") << 0 << "Copy Element as Hex"
                                           << "3080308002010500000201060000";
    // Stops after the first 0000, which closes the inner SEQUENCE. The INTEGER 6 behind it belongs
    // to the outer one.
    QTest::newRow("inner SEQUENCE as hex") << 1 << "Copy Element as Hex"
                                           << "30800201050000";
    QTest::newRow("INTEGER after it as hex") << 3 << "Copy Element as Hex"
                                             << "020106";
    QTest::newRow("inner SEQUENCE as base64")
        << 1 << "Copy Element as Base64"
        << QString::fromLatin1(QByteArray::fromHex("30800201050000").toBase64());
    QTest::newRow("value of the INTEGER") << 2 << "Copy Value"
                                          << "05";
}

void ResultRowMenuTest::indefiniteLengths() {
    QFETCH(int, row);
    QFETCH(QString, command);
    QFETCH(QString, copied);
    // The rows are 0 outer SEQUENCE, 1 inner SEQUENCE, 2 INTEGER 5, 3 INTEGER 6 and 4 NULL. The
    // markers do not count as rows.
    const std::string pdu = "30803080020105000002010600000500";
    TResultTree tree;
    LoadTree(tree, QString::fromStdString(pdu));
    TResultRowMenu menu;
    menu.SetTarget(ElementsInRowOrder(tree)[static_cast<size_t>(row)], &pdu, TValueMode::Hex);
    // The table names the commands by their visible text, so the action is searched by text here
    // and not through RowMenuItemOf.
    for (QAction* action : menu.actions())
        if (action->text() == command) action->trigger();
    QCOMPARE(QApplication::clipboard()->text(), copied);
}

void ResultRowMenuTest::copyValueFollowsTheValueMode() {
    // An OCTET STRING with the five octets 41 0A 42 E9 FF, chosen to mix letters, a control
    // character and octets above 7F.
    const std::string pdu = "0405410A42E9FF";
    TResultTree tree;
    LoadTree(tree, QString::fromStdString(pdu));
    const pugi::xml_node element = tree.Row(0).Element;
    TResultRowMenu menu;
    menu.SetTarget(element, &pdu, TValueMode::Ascii);
    RowMenuItemOf(menu, "pmiCopyValue")->trigger();
    // In ASCII mode the line feed 0A is copied as 7F, while E9 and FF become the characters with
    // those code points, two octets each in UTF-8. The literal is split before B because \x takes
    // in all the hex digits that follow and would read 7FB.
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("A\x7F"
                                                                  "B\xC3\xA9\xC3\xBF"));
    RowMenuItemOf(menu, "pmiCopyDescription")->trigger();
    // The description is expected in the form that AddInfoText gives it and does not depend on the
    // value mode.
    QCOMPARE(QApplication::clipboard()->text(),
             QString::fromStdString(AddInfoText(ResultElement::GetDescription(element))));
}

void ResultRowMenuTest::withoutAnElementNothingHappens() {
    const std::string pdu = "020105";
    TSaveAnswer answer(QStringLiteral("never.der"));
    TResultRowMenu menu;
    // An empty node stands for "no element", although a PDU is given.
    menu.SetTarget({}, &pdu, TValueMode::Hex);
    // A known text is put on the clipboard first, so that a command that copied even an empty
    // string would be noticed.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    for (QAction* action : menu.actions())
        action->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    // No caption was recorded, so the save commands returned before opening a dialog.
    QVERIFY(answer.Captions.isEmpty());
}

// The menu and the clipboard need a GUI application, so this test cannot use the variant without
// one.
QTEST_MAIN(ResultRowMenuTest)
#include "ResultRowMenu_test.moc"
