// The result window's text dump: Ctrl+Shift+C in the tree copies a row's element with all
// inside it, "Save as Text..." in the row menu writes the whole result, and the text window
// lists it beside the document.
#include "BarParts.h"
#include "ResultWindowFixture.h"
#include "SaveAnswer.h"
#include "filesizelimit.h"

#include <QTabWidget>

namespace {

// SEQUENCE { INTEGER 5, SEQUENCE { BOOLEAN 01 }, OCTET STRING holding SEQUENCE { INTEGER 00 09 },
// OCTET STRING of 40 octets 00 .. 27 }. Rows in tree order: 0 SEQUENCE, 1 INTEGER,
// 2 SEQUENCE, 3 BOOLEAN, 4 OCTET STRING, 5 SEQUENCE and 6 INTEGER inside it, 7 OCTET STRING.
const QString Pdu = QStringLiteral(
    "303A020105300301010104063004020200090428000102030405060708090A0B0C0D0E0F1011121314151617"
    "18191A1B1C1D1E1F2021222324252627");
// SEQUENCE { INTEGER 5, OCTET STRING announcing 5 octets of which 2 are there }.
const QString CutPdu = QStringLiteral("300802010504054142");

// The 40-octet value as a copied element and the Listing page print it: the first 32 octets, 00 to
// 1F, then the number left out, 40 - 32 = 8.
const QByteArray LongHexCut =
    "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F... (8 more octets)";
// The same value as a saved file holds it: all 40 octets, 80 hexadecimal digits.
const QByteArray LongHexWhole =
    "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021222324252627";

// The expected dump of Pdu with encapsulated BER decoded; callers choose only the form of the last
// value. A line holds the offset in the PDU, header octets + content octets, and the name,
// indented by two spaces for each level of depth. The holder at 10 has a header of 2 octets, so
// the SEQUENCE inside it is listed at 10 + 2 = 12, one level deeper. A remark on the encoding
// follows after "!".
QByteArray PduDump(const QByteArray& longHex) {
    return "    0  2+58    SEQUENCE\n"
           "    2  2+1       INTEGER 5\n"
           "    5  2+3       SEQUENCE\n"
           "    7  2+1         BOOLEAN TRUE ! BOOLEAN other than 00 or FF\n"
           "   10  2+6       OCTET STRING (encapsulated BER)\n"
           "   12  2+4         SEQUENCE\n"
           "   14  2+2           INTEGER 9 ! INTEGER has a superfluous leading octet\n"
           "   18  2+40      OCTET STRING " +
           longHex + "\n";
}

} // namespace

// QObject has to stay the first base: moc needs it there when a class has several bases.
class ResultWindowTextTest : public QObject, public TResultWindowFixture {
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row, not just around each test function, so
    // no row works on the window of the row before.
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void copyRowAsText_data();
    void copyRowAsText();
    void copyWithoutThePduOnlySaysSo();
    void saveAsTextWritesTheWholeResult_data();
    void saveAsTextWritesTheWholeResult();
    void saveAsTextAsksBeforeReplacing_data();
    void saveAsTextAsksBeforeReplacing();
    void saveAsTextFailureNamesTheReason_data();
    void saveAsTextFailureNamesTheReason();
    void textWindowListsTheResult();
    void textWindowWithoutThePdu();

private:
    // Kept out of the slots, as Qt Test would otherwise take it for a test.
    void CopyRow(int row);
};

// The shortcut goes to the tree and acts on the focused row, so the click comes first and the
// focus is checked before the key is sent. A failing QCOMPARE leaves only this helper: the failure
// is recorded, but the calling test goes on to its own checks.
void ResultWindowTextTest::CopyRow(int row) {
    ClickRow(row);
    QCOMPARE(Window->FocusedRow(), row);
    QTest::keyClick(VSTOf(*Window), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
}

// The column "row" counts the rows of the tree as shown, so the same number can mean another
// element once encapsulated BER is no longer decoded.
void ResultWindowTextTest::copyRowAsText_data() {
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<bool>("encapsulated");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("copied");
    QTest::newRow("top row, long value cut") << Pdu << true << 0 << PduDump(LongHexCut);
    // The copied element starts at depth 0 whatever its place in the tree, so BOOLEAN moves from
    // depth 2 to 1; the offsets 5 and 7 remain those in the whole PDU.
    QTest::newRow("inner row, depths from its own")
        << Pdu << true << 2
        << QByteArray("    5  2+3     SEQUENCE\n"
                      "    7  2+1       BOOLEAN TRUE ! BOOLEAN other than 00 or FF\n");
    QTest::newRow("holder of BER")
        << Pdu << true << 4
        << QByteArray("   10  2+6     OCTET STRING (encapsulated BER)\n"
                      "   12  2+4       SEQUENCE\n"
                      "   14  2+2         INTEGER 9 ! INTEGER has a superfluous leading octet\n");
    QTest::newRow("encapsulated row")
        << Pdu << true << 5
        << QByteArray("   12  2+4     SEQUENCE\n"
                      "   14  2+2       INTEGER 9 ! INTEGER has a superfluous leading octet\n");
    // Without decoding, the holder has no children and its six content octets are printed as a
    // plain value.
    QTest::newRow("holder with Decode Encapsulated BER off")
        << Pdu << false << 4 << QByteArray("   10  2+6     OCTET STRING 300402020009\n");
    // The two rows inside the holder are gone here, so the long OCTET STRING is row 5 and not row
    // 7.
    QTest::newRow("last row") << Pdu << false << 5
                              << "   18  2+40    OCTET STRING " + LongHexCut + "\n";
    // CutPdu has 9 octets. The OCTET STRING at 5 announces 5 octets from octet 7 on, but only
    // octets 7 and 8 are there: "2 of 5". The stop line closes the copy because the decoding
    // stopped inside this element.
    QTest::newRow("cut element, with where decoding stopped")
        << CutPdu << true << 2
        << QByteArray("    5  2+5     OCTET STRING 4142 (cut: 2 of 5 octets)\n"
                      "! decoding stopped at octet 7 of 9: length past the end of the input\n");
    // The same PDU, but an element that was read whole: its copy carries no stop line.
    QTest::newRow("element before the cut one")
        << CutPdu << true << 1 << QByteArray("    2  2+1     INTEGER 5\n");
    // SEQUENCE { INTEGER 5 }, NULL, then an INTEGER's identifier octet alone.
    const QString cutHeader = QStringLiteral("3003020105050002");
    // Rows are numbered on across top-level elements: SEQUENCE is 0, its INTEGER 1, NULL 2. The
    // SEQUENCE ends at octet 4, so NULL at 5 gets the remark.
    QTest::newRow("second top-level element")
        << cutHeader << true << 2
        << QByteArray("    5  2+0     NULL ! octets after the end of the PDU\n");
    // The identifier octet at 7 is the last of 8, so the header counts 1 octet and the length is
    // "?". The stop offset, 8 of 8, lies just behind the input.
    QTest::newRow("header cut by the end of the PDU")
        << cutHeader << true << 3
        << QByteArray("    7  1+?     INTEGER (unreadable length)\n"
                      "! decoding stopped at octet 8 of 8: the input ends before the length "
                      "octets\n");
}

// Compares the clipboard octet for octet with the expected text, then follows the message in
// status panel 6 from the copy to the next click.
void ResultWindowTextTest::copyRowAsText() {
    QFETCH(QString, pdu);
    QFETCH(bool, encapsulated);
    QFETCH(int, row);
    QFETCH(QByteArray, copied);
    Open(WriteResult(pdu), pdu);
    Window->SetDecodeEncapsulated(encapsulated);
    // A known text goes in first, so that a copy that does nothing cannot pass on what an earlier
    // row left in the clipboard.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    CopyRow(row);
    QCOMPARE(QApplication::clipboard()->text().toUtf8(), copied);
    QCOMPARE(Result_StatusBarOf(*Window)->PanelText(6), QStringLiteral("Element copied as text"));
    // The message belongs to the copy just made: the next click in the tree empties the panel,
    // even a click on the row that is focused already.
    ClickRow(0);
    QCOMPARE(Result_StatusBarOf(*Window)->PanelText(6), QString());
}

// A result file opened without its PDU has no octets to list: the clipboard keeps its text.
void ResultWindowTextTest::copyWithoutThePduOnlySaysSo() {
    Open(WriteResult(Pdu), QString());
    QApplication::clipboard()->setText(QStringLiteral("before"));
    CopyRow(1);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(Result_StatusBarOf(*Window)->PanelText(6),
             QStringLiteral("No PDU octets to copy as text"));
    // Another command is run from the menu of row 1 first; the state of "Save as Text..." is then
    // read from that menu.
    RowMenuCommand(1, QStringLiteral("Copy Description"));
    QVERIFY(!RowMenuItemOf(*RowMenuOf(*Window), "pmiSaveText")->isEnabled());
    // The status bar alone tells the user; no message box comes up.
    QVERIFY(Messages->Entries.isEmpty());
}

// The whole result, whichever row the menu was opened on, with every value whole; a name
// without a suffix gets ".txt".
void ResultWindowTextTest::saveAsTextWritesTheWholeResult_data() {
    // "answer" is the name given in the save dialog, "written" the file that has to exist
    // afterwards.
    QTest::addColumn<bool>("encapsulated");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("no suffix") << true << "listing"
                               << "listing.txt" << PduDump(LongHexWhole);
    QTest::newRow("suffix of its own") << true << "listing.dump"
                                       << "listing.dump" << PduDump(LongHexWhole);
    // Decoding off takes the two lines inside the holder away, so 6 lines are written and not 8.
    QTest::newRow("Decode Encapsulated BER off")
        << false << "flat.txt"
        << "flat.txt"
        << "    0  2+58    SEQUENCE\n"
           "    2  2+1       INTEGER 5\n"
           "    5  2+3       SEQUENCE\n"
           "    7  2+1         BOOLEAN TRUE ! BOOLEAN other than 00 or FF\n"
           "   10  2+6       OCTET STRING 300402020009\n"
           "   18  2+40      OCTET STRING " +
               LongHexWhole + "\n";
}

void ResultWindowTextTest::saveAsTextWritesTheWholeResult() {
    QFETCH(bool, encapsulated);
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QByteArray, saved);
    Open(WriteResult(Pdu), Pdu);
    Window->SetDecodeEncapsulated(encapsulated);
    // Has to exist before the command runs: it answers the save dialog and records its caption and
    // the suggested name.
    TSaveAnswer save({Dir->filePath(answer)});
    // The menu is opened on row 2, the inner SEQUENCE, yet the file has to start with row 0.
    RowMenuCommand(2, QStringLiteral("Save as Text..."));
    QCOMPARE(save.Captions, QStringList{QStringLiteral("Save as Text")});
    QCOMPARE(save.Suggested, QStringList{QStringLiteral("result.txt")});
    QCOMPARE(FileBytes(Dir->filePath(written)), saved);
    QVERIFY(Messages->Entries.isEmpty());
}

// The question names the file really written; No keeps it and asks for another name.
void ResultWindowTextTest::saveAsTextAsksBeforeReplacing_data() {
    // The answers are given to the save dialog in turn. "old" has no suffix, so the suffix must be
    // added before the check whether the file exists; otherwise old.txt would be replaced without
    // a question.
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("written");
    QTest::newRow("yes replaces it") << true << QStringList{"old"} << "old.txt";
    QTest::newRow("no, then another name") << false << QStringList{"old", "new"} << "new.txt";
}

void ResultWindowTextTest::saveAsTextAsksBeforeReplacing() {
    QFETCH(bool, replace);
    QFETCH(QStringList, answers);
    QFETCH(QString, written);
    Open(WriteResult(CutPdu), CutPdu);
    QVERIFY(WriteBytes(Dir->filePath("old.txt"), "old"));
    QStringList paths;
    for (const QString& answer : answers)
        paths << Dir->filePath(answer);
    TSaveAnswer save(paths);
    // The reply to the question: true stands for Yes, false for No.
    Messages->Answer = replace;
    RowMenuCommand(0, QStringLiteral("Save as Text..."));
    // One question in both cases: after No, the second name, new.txt, is not taken and needs none.
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries.first().Kind, TMessageKind::Question);
    QCOMPARE(Messages->Entries.first().Text,
             QStringLiteral("old.txt already exists.\nDo you want to replace it?"));
    // The outer SEQUENCE is cut as well: it announces 8 octets and 9 - 2 = 7 follow its header.
    QCOMPARE(FileBytes(Dir->filePath(written)),
             QByteArray("    0  2+8     SEQUENCE (cut: 7 of 8 octets)\n"
                        "    2  2+1       INTEGER 5\n"
                        "    5  2+5       OCTET STRING 4142 (cut: 2 of 5 octets)\n"
                        "! decoding stopped at octet 7 of 9: length past the end of the input\n"));
    if (!replace) QCOMPARE(FileBytes(Dir->filePath("old.txt")), QByteArray("old"));
}

// A failed save says which file and why, and leaves what was there.
void ResultWindowTextTest::saveAsTextFailureNamesTheReason_data() {
    // "diskOctets" is the size a file may reach during the save; 0 sets no limit.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("diskOctets");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder") << "missing/listing.txt" << 0 << "No such file or directory";
    // The dump is longer than 100 octets, as its last value alone takes 80 digits, so writing
    // starts within the limit and fails on the way.
    QTest::newRow("full disk") << "listing.txt" << 100 << "File too large";
}

void ResultWindowTextTest::saveAsTextFailureNamesTheReason() {
    QFETCH(QString, name);
    QFETCH(int, diskOctets);
    QFETCH(QString, reason);
    Open(WriteResult(Pdu), Pdu);
    const QString path = Dir->filePath(name);
    TSaveAnswer save({path});
    {
        // The limit is held only in this block, so it is gone before the results are compared and
        // cannot disturb later file writes.
        std::optional<TFileSizeLimit> full;
        if (diskOctets > 0) full.emplace(diskOctets);
        RowMenuCommand(1, QStringLiteral("Save as Text..."));
    }
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries.first().Kind, TMessageKind::Error);
    QCOMPARE(Messages->Entries.first().Text,
             QStringLiteral("The result could not be saved to %1 !\n%2.")
                 .arg(QDir::toNativeSeparators(path), reason));
    // Nothing may be left under the chosen name, not even the part that fitted on the full disk.
    QVERIFY(!QFile::exists(path));
}

// The document stays the first page and the one shown; the listing beside it is the dump
// with long values cut, of the window whose button was pressed last.
void ResultWindowTextTest::textWindowListsTheResult() {
    TDecoderResult_Form& first = Open(WriteResult(Pdu), Pdu);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(first), "XML_TB"), Qt::LeftButton);
    TText_Form& text = *Text_Form();
    QCOMPARE(text.Pages->currentIndex(), 0);
    QCOMPARE(text.Pages->tabText(0), QStringLiteral("Document"));
    QCOMPARE(text.Pages->tabText(1), QStringLiteral("Listing"));
    QVERIFY(text.Text_Memo->toPlainText().startsWith(QStringLiteral("<ASN1_BER_DECODER>")));
    text.Pages->setCurrentIndex(1);
    QCOMPARE(text.Listing_Memo->toPlainText().toUtf8(), PduDump(LongHexCut));

    Open(WriteResult(CutPdu), CutPdu);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window), "XML_TB"), Qt::LeftButton);
    // The page chosen by hand stays chosen when another window fills the text window.
    QCOMPARE(text.Pages->currentIndex(), 1);
    QCOMPARE(text.Listing_Memo->toPlainText().toUtf8(),
             QByteArray("    0  2+8     SEQUENCE (cut: 7 of 8 octets)\n"
                        "    2  2+1       INTEGER 5\n"
                        "    5  2+5       OCTET STRING 4142 (cut: 2 of 5 octets)\n"
                        "! decoding stopped at octet 7 of 9: length past the end of the input\n"));
    // The text window outlives the result windows, so it is put back on the first page and hidden
    // for the tests after this one.
    text.Pages->setCurrentIndex(0);
    text.hide();
}

// Without the PDU there is nothing to list: the page is disabled and the document shown.
void ResultWindowTextTest::textWindowWithoutThePdu() {
    Open(WriteResult(Pdu), Pdu);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window), "XML_TB"), Qt::LeftButton);
    TText_Form& text = *Text_Form();
    // The listing page is left in front on purpose, so that the next press has to move away from
    // it and not merely stay on the document.
    text.Pages->setCurrentIndex(1);
    Open(WriteResult(Pdu), QString());
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*Window), "XML_TB"), Qt::LeftButton);
    QCOMPARE(text.Pages->currentIndex(), 0);
    QVERIFY(!text.Pages->isTabEnabled(1));
    // The listing of the window before must not remain on the disabled page.
    QCOMPARE(text.Listing_Memo->toPlainText(), QString());
    QVERIFY(text.Text_Memo->toPlainText().contains(QStringLiteral("UNIVERSAL_PRIMITIVE_BOOLEAN")));
    text.hide();
}

// Supplies main with a QApplication, which the widgets need. The .moc file comes after the class
// because the class is declared in this source file and not in a header.
QTEST_MAIN(ResultWindowTextTest)
#include "decresult_text_test.moc"
