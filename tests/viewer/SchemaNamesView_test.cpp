// The result window with names from an ASN.1 type: the Field and Type columns of a
// certificate and a CRL entry, the type picker switching them off and on again without
// losing the selection, and the column menu's items for the two columns.
#include "ResultWindowFixture.h"

#include "ResultTypePicker.h"

#include <QAbstractItemModelTester>
#include <QComboBox>

namespace {

// Keeps only the hex digits of the file, so line breaks and spaces in a sample never shift an
// octet. A file that can't be read ends the whole run through qFatal, because a test on an empty
// input would fail with a misleading message.
QString HexOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    QString hex;
    for (const char c : file.readAll())
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += QLatin1Char(c);
    return hex;
}

// Turns the name in a test's data row into hex digits, two per octet. The named variants are built
// from the certificate by calling this function again; a name with a dot is a binary file of the
// PKI fixtures, and what is left is a .hex file in DATA_DIR, such as crl for crl.hex.
QString PduOf(const QByteArray& name) {
    if (name == "certificate") return HexOf(QStringLiteral(SAMPLES_DIR "/certificate.hex"));
    // The serial number as an OCTET STRING: unexpected there, and missing from tbsCertificate.
    // The first 300 octets: the input ends inside the public key at octet 248.
    if (name == "cut") return PduOf("certificate").left(600);
    // The certificate takes 486 octets, 4 of header and 482 of content, so the second copy starts
    // at octet 486.
    if (name == "two certificates") return PduOf("certificate").repeated(2);
    // The tool's PKI fixtures, made by openssl (tests/cli/schema/pki/make.sh).
    if (name.contains('.')) {
        QFile file(QStringLiteral(PKI_DIR "/%1").arg(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly)) qFatal("no fixture %s", name.constData());
        return QString::fromLatin1(file.readAll().toHex().toUpper());
    }
    // Digit 26 is the first digit of octet 13, the identifier octet of the serial number. Only the
    // tag changes and the length octet stays, so the elements behind it keep their offsets.
    if (name == "unexpected serial")
        return PduOf("certificate").replace(26, 2, QStringLiteral("04"));
    return HexOf(QStringLiteral(DATA_DIR "/%1.hex").arg(QLatin1String(name)));
}

// Stops with qFatal rather than QVERIFY, since QVERIFY returns without a value and so can't stand
// in a function that returns one.
TResultTypePicker* PickerOf(const TDecoderResult_Form& window) {
    auto* picker = window.findChild<TResultTypePicker*>(QStringLiteral("TypePicker"));
    if (!picker) qFatal("the result window has no type picker");
    return picker;
}

// Drags a column's right border in the header by dx pixels, as a user does.
void DragColumnBorder(QHeaderView* header, int column, int dx) {
    QWidget* viewport = header->viewport();
    // The last pixel of the section, close enough to the border for the header to take the press
    // as the start of a resize. The position is read at each call, so a second drag allows for
    // columns moved by the first.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const QPoint from(x, header->height() / 2);
    const QPoint to(x + dx, from.y());
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The event is built by hand so that it carries LeftButton as held down. QHeaderView takes a
    // move with no button held as the end of a drag, and the column would keep its width.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

// Chooses an entry as a user does.
void Choose(TResultTypePicker* picker, const QString& text) {
    // The match is on the whole text, percentage included. If it fails, QVERIFY2 records the
    // failure but returns only from this helper, so the calling test runs on.
    const int index = picker->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    picker->setCurrentIndex(index);
    // setCurrentIndex doesn't emit activated, which QComboBox keeps for choices made by the user,
    // so the signal is sent here.
    emit picker->activated(index);
}

} // namespace

// Tests of the Field and Type columns and of what follows from them: the picker, widths,
// information pane, search, status bar and text dump. Most tests open a document with OpenPdu,
// find an element by its octet offset with RowAtOctet and compare what the window shows there. Qt
// Test runs init and cleanup around each test function and each of its data rows.
class SchemaNamesViewTest : public QObject, public TResultWindowFixture {
    Q_OBJECT
private slots:
    void init() {
        Init();
        // The tests expect a type to be picked at load. modulesChangedPickAgain turns this off
        // midway, and a check that fails there returns before it is on again.
        UserModules().SetAutoPick(true);
    }
    void cleanup() { Cleanup(); }

    void columnsOfElements_data();
    void columnsOfElements();
    void columnsFollowParameter();
    void pickerSwitchesNamesKeepingTheSelection();
    void columnMenuHidesAColumn();
    void columnsFitTheDefaultWidth();
    void draggedWidthsStay();
    void columnMenuRefitsParameter();
    void infoPaneNamesTheElement_data();
    void infoPaneNamesTheElement();
    void copyPath();
    void findByFieldName();
    void statusBarSaysWhereNamesStop();
    void textDumpCarriesTheNames();
    void modulesChangedPickAgain();
    void rowsWithoutOctets_data();
    void rowsWithoutOctets();

private:
    TDecoderResult_Form& OpenPdu(const QByteArray& name);
    int RowAtOctet(int offset) const;
};

// Widens the window to 1200 by 700. The tests about column widths call Open themselves, because
// they depend on the size the window has by default.
TDecoderResult_Form& SchemaNamesViewTest::OpenPdu(const QByteArray& name) {
    const QString hex = PduOf(name);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    window.resize(1200, 700);
    return window;
}

// Finds the first row whose element starts at this octet of the input, or -1 if there is none. Row
// numbers shift when rows without octets come or go, so the tests name elements by offset. Rows
// with a negative node have no element behind them, and must be skipped before the tree is asked
// for a position.
int SchemaNamesViewTest::RowAtOctet(int offset) const {
    const TResultModel* model = ModelOf(*Window);
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->NodeAt(row) >= 0 && model->Tree()->Row(model->NodeAt(row)).BytePos == offset)
            return row;
    return -1;
}

void SchemaNamesViewTest::columnsOfElements_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("valueNames");
    QTest::addColumn<QString>("picker");

    // clang-format off
    QTest::newRow("certificate")   << QByteArray("certificate") << 0 << "" << "Certificate" << "" << "Certificate (RFC 5280) 100%";
    // The INTEGER holds 2, which the type Version names v3. The Type column shows the type
    // followed by that name, and valueNames is the name part alone.
    QTest::newRow("version v3")    << QByteArray("certificate") << 10 << "version" << "Version v3(2)" << "v3(2)" << "Certificate (RFC 5280) 100%";
    // An untagged CHOICE has no octets of its own, so the field issuer and its chosen alternative
    // rdnSequence share one row, joined by a slash.
    QTest::newRow("issuer")        << QByteArray("certificate") << 47 << "issuer / rdnSequence" << "RDNSequence" << "" << "Certificate (RFC 5280) 100%";
    // Items of a SEQUENCE OF have no field name and show their index from 0, so [1] is the second
    // item.
    QTest::newRow("item")          << QByteArray("certificate") << 62 << "[1]" << "RelativeDistinguishedName" << "" << "Certificate (RFC 5280) 100%";
    // This BOOLEAN lies in BER held by an OCTET STRING, so the names must carry on into the type
    // that belongs to the extension.
    QTest::newRow("inside extnValue") << QByteArray("certificate") << 398 << "cA" << "BOOLEAN" << "" << "Certificate (RFC 5280) 100%";
    // The value of a CRL entry extension is a type by itself and not a field of another, hence a
    // type without a field name.
    QTest::newRow("crl reason")    << QByteArray("crl") << 103 << "" << "CRLReason keyCompromise(1)" << "keyCompromise(1)" << "CertificateList (RFC 5280) 100%";
    QTest::newRow("crl serial")    << QByteArray("crl") << 74 << "userCertificate" << "CertificateSerialNumber" << "" << "CertificateList (RFC 5280) 100%";
    QTest::newRow("cms version")   << QByteArray("signed.der") << 23 << "version" << "CMSVersion v1(1)" << "v1(1)" << "ContentInfo (RFC 5652) 100%";
    // Index and alternative on one row: the first item of the set, for which the alternative
    // certificate was chosen.
    QTest::newRow("cms certificate") << QByteArray("signed.der") << 79 << "[0] / certificate" << "Certificate" << "" << "ContentInfo (RFC 5652) 100%";
    QTest::newRow("pkcs12 bag id") << QByteArray("bundle.p12") << 1175 << "bagId" << "OBJECT IDENTIFIER" << "" << "PFX (RFC 7292) 100%";
    QTest::newRow("pkcs12 bag value") << QByteArray("bundle.p12") << 1191 << "bagValue" << "EncryptedPrivateKeyInfo" << "" << "PFX (RFC 7292) 100%";
    QTest::newRow("ocsp reason")   << QByteArray("ocsp-response.der") << 165 << "revocationReason" << "CRLReason keyCompromise(1)" << "keyCompromise(1)" << "OCSPResponse (RFC 6960) 100%";
    // clang-format on
}

void SchemaNamesViewTest::columnsOfElements() {
    QFETCH(QByteArray, pdu);
    QFETCH(int, offset);
    TDecoderResult_Form& window = OpenPdu(pdu);
    QTEST(PickerOf(window)->currentText(), "picker");
    const int row = RowAtOctet(offset);
    // An offset that matches no row gives -1, which must not reach the model as a row number.
    QVERIFY(row >= 0);
    const TResultModel* model = ModelOf(window);
    QTEST(model->index(row, ColField).data().toString(), "field");
    QTEST(model->index(row, ColType).data().toString(), "type");
    // The role that gives the object identifier's name in the Description column gives the value's
    // name in the Type column.
    QTEST(model->index(row, ColType).data(ResultObjectIdNameRole).toString(), "valueNames");
}

void SchemaNamesViewTest::columnsFollowParameter() {
    TDecoderResult_Form& window = OpenPdu("certificate");
    const QHeaderView* header = VSTOf(window)->header();
    QVERIFY(!header->isSectionHidden(ColField));
    QVERIFY(!header->isSectionHidden(ColType));
    // Visual positions are compared, because a column's logical number doesn't tell where the
    // header shows it.
    QCOMPARE(header->visualIndex(ColField), header->visualIndex(ColParameter) + 1);
    QCOMPARE(header->visualIndex(ColType), header->visualIndex(ColParameter) + 2);
    QCOMPARE(ModelOf(window)->headerData(ColField, Qt::Horizontal).toString(), "Field");
    QCOMPARE(ModelOf(window)->headerData(ColType, Qt::Horizontal).toString(), "Type");
}

void SchemaNamesViewTest::pickerSwitchesNamesKeepingTheSelection() {
    TDecoderResult_Form& window = OpenPdu("certificate");
    TResultTypePicker* picker = PickerOf(window);
    // The other built-in types misfit more than they fit (0%): no choice worth listing.
    QCOMPARE(picker->count(), 2);
    QCOMPARE(picker->itemText(0), "Certificate (RFC 5280) 100%");
    QCOMPARE(picker->itemText(picker->count() - 1), "None (universal types only)");
    TResultModel* model = ModelOf(window);
    // Watches the model's signals from here on, so that rows removed and inserted by the picker in
    // a way that breaks the model's rules count as failures of this test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const int rows = model->rowCount();
    // The serial number stands above the two rows that go and come back, so the same row number
    // holds for it through the whole test.
    const int serial = RowAtOctet(13);
    ClickRow(serial);
    QCOMPARE(window.FocusedRow(), serial);

    // None: the two absent DEFAULTs (critical of the first two extensions) go.
    Choose(picker, QStringLiteral("None (universal types only)"));
    QVERIFY(VSTOf(window)->header()->isSectionHidden(ColField));
    QVERIFY(VSTOf(window)->header()->isSectionHidden(ColType));
    QCOMPARE(model->index(serial, ColField).data().toString(), QString());
    QCOMPARE(window.FocusedRow(), serial);
    QCOMPARE(model->rowCount(), rows - 2);

    Choose(picker, QStringLiteral("Certificate (RFC 5280) 100%"));
    QVERIFY(!VSTOf(window)->header()->isSectionHidden(ColField));
    QCOMPARE(model->index(serial, ColField).data().toString(), "serialNumber");
    QCOMPARE(window.FocusedRow(), serial);
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(VSTOf(window)->selectionModel()->selectedRows().size(), 1);
}

void SchemaNamesViewTest::columnMenuHidesAColumn() {
    TDecoderResult_Form& window = OpenPdu("certificate");
    auto* menu = VSTOf(window)->findChild<QMenu*>(QStringLiteral("VSTMenu"));
    auto* type = menu->findChild<QAction*>(QStringLiteral("pmiType"));
    // An action shown in a menu need not be a child of that menu, so the menu's own list of
    // actions is searched when findChild finds nothing.
    if (!type)
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("pmiType")) type = action;
    QVERIFY(type && type->isChecked() && type->isEnabled());
    type->trigger();
    QVERIFY(VSTOf(window)->header()->isSectionHidden(ColType));
    QVERIFY(!VSTOf(window)->header()->isSectionHidden(ColField));
    QVERIFY(!VSTOf(window)->ShowsColumn(ColType));
}

// At the window's default size (800 by 600) the names push no column out: Description
// starts inside the viewport, and Field and Type show the certificate's longer names whole.
void SchemaNamesViewTest::columnsFitTheDefaultWidth() {
    const QString hex = PduOf("certificate");
    // Opened without OpenPdu, which would change the size checked next.
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QCOMPARE(window.size(), QSize(800, 600));
    TResultTreeView* view = VSTOf(window);
    const QHeaderView* header = view->header();
    QVERIFY(!header->isSectionHidden(ColField));
    // At least 40 pixels of Description must lie inside the viewport, not just its left edge.
    QVERIFY2(header->sectionViewportPosition(ColDescription) + 40 <= view->viewport()->width(),
             qPrintable(QString::number(header->sectionViewportPosition(ColDescription))));
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    // The font the tree draws its cells with; another font would give widths that say nothing
    // about whether the names fit.
    const QFontMetrics metrics(TResultModel::TreeFont());
    QVERIFY(header->sectionSize(ColField) >=
            metrics.horizontalAdvance(QStringLiteral("issuer / rdnSequence")));
    QVERIFY(header->sectionSize(ColType) >=
            metrics.horizontalAdvance(QStringLiteral("CertificateSerialNumber")));
    // Without names Parameter has its designed width again.
    Choose(PickerOf(window), QStringLiteral("None (universal types only)"));
    QCOMPARE(header->sectionSize(ColParameter), 405);
}

// A width the user drags stays through another pick and a wider window.
void SchemaNamesViewTest::draggedWidthsStay() {
    const QString hex = PduOf("certificate");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QHeaderView* header = VSTOf(window)->header();
    // The expected widths are worked out before either drag: Parameter grows by 60 pixels and Type
    // shrinks by 50.
    const int parameter = header->sectionSize(ColParameter) + 60;
    const int type = header->sectionSize(ColType) - 50;
    DragColumnBorder(header, ColParameter, 60);
    DragColumnBorder(header, ColType, -50);
    QCOMPARE(header->sectionSize(ColParameter), parameter);
    QCOMPARE(header->sectionSize(ColType), type);
    // Going to None and back hides and shows both name columns, which would change Parameter's
    // width had the user not dragged it.
    Choose(PickerOf(window), QStringLiteral("None (universal types only)"));
    Choose(PickerOf(window), QStringLiteral("Certificate (RFC 5280) 100%"));
    window.resize(1100, 600);
    // The resize may reach the view only after events are processed, so the test waits for the new
    // width before it compares the columns.
    QTRY_COMPARE(VSTOf(window)->width(), 1100);
    QCOMPARE(header->sectionSize(ColParameter), parameter);
    QCOMPARE(header->sectionSize(ColType), type);
}

// Opened by a right click on the header, the column menu hides and shows Type; Parameter
// takes the room and gives it back, the right click being no drag of a border.
void SchemaNamesViewTest::columnMenuRefitsParameter() {
    const QString hex = PduOf("certificate");
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QHeaderView* header = VSTOf(window)->header();
    const int parameter = header->sectionSize(ColParameter);
    // A right press on the Type section. If it counted as a drag, Parameter's width would be held
    // as in draggedWidthsStay and could not grow below.
    QTest::mousePress(header->viewport(), Qt::RightButton, {},
                      QPoint(header->sectionViewportPosition(ColType) + 5, header->height() / 2));
    QMenu* menu = VSTMenuOf(*VSTOf(window));
    // The popup is closed first and its item triggered directly, so no open menu stands in the
    // way.
    menu->hide();
    MenuItemOf(*VSTOf(window), "pmiType")->trigger();
    QVERIFY(header->sectionSize(ColParameter) > parameter);
    MenuItemOf(*VSTOf(window), "pmiType")->trigger();
    QCOMPARE(header->sectionSize(ColParameter), parameter);
}

void SchemaNamesViewTest::infoPaneNamesTheElement_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("lines");

    // clang-format off
    QTest::newRow("serial number") << QByteArray("certificate") << 13
        << "Type: CertificateSerialNumber, module Builtin-X509\nPath: tbsCertificate.serialNumber";
    // Field and path differ: the Field column shows version alone, while the path leads there from
    // the top type, whose own name is left out.
    QTest::newRow("named value") << QByteArray("certificate") << 10
        << "Type: Version, module Builtin-X509\nPath: tbsCertificate.version\nNamed values: v3(2)";
    // The DEFAULT left out of the encoding has no octets, so it is reported on the Extension that
    // would hold it, at 320.
    QTest::newRow("absent default") << QByteArray("certificate") << 320
        << "Type: Extension, module Builtin-X509\nPath: tbsCertificate.extensions[0]\nAbsent: critical BOOLEAN DEFAULT FALSE";
    // The missing field is noted on its parent at octet 4; the element that stands in its place at
    // octet 13 has its own note in the last row.
    QTest::newRow("missing") << QByteArray("unexpected serial") << 4
        << "Type: TBSCertificate, module Builtin-X509\nPath: tbsCertificate\nMissing: serialNumber";
    QTest::newRow("cut") << QByteArray("cut") << 248
        << "Names stop at octet 248: decoding stopped here";
    QTest::newRow("unexpected") << QByteArray("unexpected serial") << 13
        << "Unexpected here; expected serialNumber, issuerUniqueID, subjectUniqueID";
    // clang-format on
}

void SchemaNamesViewTest::infoPaneNamesTheElement() {
    QFETCH(QByteArray, pdu);
    QFETCH(int, offset);
    QFETCH(QString, lines);
    TDecoderResult_Form& window = OpenPdu(pdu);
    const int row = RowAtOctet(offset);
    // The click is a mouse event at the row's place on screen, so the row has to be in view first.
    VSTOf(window)->scrollTo(ModelOf(window)->index(row, ColParameter));
    ClickRow(row);
    QCOMPARE(window.FocusedRow(), row);
    // Whole lines of the pane, which holds the other notes and the description too.
    const QString info = AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText();
    // The added line breaks make the match start and end at line borders. Without them "Path:
    // tbsCertificate" would also be found in "Path: tbsCertificate.serialNumber".
    QVERIFY2(("\n" + info + "\n").contains("\n" + lines + "\n"), qPrintable(info));
}

void SchemaNamesViewTest::copyPath() {
    OpenPdu("certificate");
    // Emptied so that text left by an earlier copy can't satisfy the check.
    QApplication::clipboard()->clear();
    RowMenuCommand(RowAtOctet(398), QStringLiteral("Copy Path"));
    // Dots join fields, [2] is the third extension, and the slash marks the step from the OCTET
    // STRING into the BER it holds.
    QCOMPARE(QApplication::clipboard()->text(), "tbsCertificate.extensions[2].extnValue/cA");
    // The top-level element has no path to copy.
    RowMenuCommand(0, QStringLiteral("Copy Description"));
    QVERIFY(!RowMenuItemOf(*RowMenuOf(*Window), "pmiCopyPath")->isEnabled());
}

void SchemaNamesViewTest::findByFieldName() {
    TDecoderResult_Form& window = OpenPdu("certificate");
    TResultFindBar& bar = *FindBarOf(window);
    QTest::keyClick(VSTOf(window), Qt::Key_F, Qt::ControlModifier);
    // Typed in capitals while the field is serialNumber, which shows that the search ignores case.
    QTest::keyClicks(Find_EditOf(bar), QStringLiteral("SERIALNUMBER"));
    QTRY_COMPARE(Find_LabelOf(bar)->text(), QStringLiteral("1 of 1"));
    QCOMPARE(window.FocusedRow(), RowAtOctet(13));
    // None: the same text finds nothing.
    Choose(PickerOf(window), QStringLiteral("None (universal types only)"));
    // Waits for the old count to go first; the next line then rejects every other count of the
    // form "n of m".
    QTRY_VERIFY(Find_LabelOf(bar)->text() != QStringLiteral("1 of 1"));
    QVERIFY(!Find_LabelOf(bar)->text().contains(QStringLiteral(" of ")));
}

void SchemaNamesViewTest::statusBarSaysWhereNamesStop() {
    // An unexpected element inside is marked; names go on past it.
    TDecoderResult_Form& window = OpenPdu("unexpected serial");
    // The misplaced element and the missing field lower the share that fits, yet the type is still
    // picked.
    QCOMPARE(PickerOf(window)->currentText(), "Certificate (RFC 5280) 95%");
    QCOMPARE(Result_StatusBarOf(window)->PanelText(6), QString());
    QCOMPARE(ResultSchemaCells::Foreground(ModelOf(window)->SchemaNames(), *ModelOf(window)->Tree(),
                                           ModelOf(window)->NodeAt(RowAtOctet(13))),
             ResultSchemaCells::Unexpected);
    QCOMPARE(ModelOf(window)->index(RowAtOctet(13), ColType).data().toString(), "unexpected");
    // The element after the unexpected one is matched to signature, the field after the missing
    // serialNumber.
    QCOMPARE(ModelOf(window)->index(RowAtOctet(35), ColField).data().toString(), "signature");
    // The type places the first certificate only: names stop at the second.
    TDecoderResult_Form& two = OpenPdu("two certificates");
    // Found by the start of its text, since the percentage after it isn't 100 when a second
    // certificate follows.
    const int certificate =
        PickerOf(two)->findText(QStringLiteral("Certificate (RFC 5280)"), Qt::MatchStartsWith);
    QVERIFY(certificate >= 0);
    Choose(PickerOf(two), PickerOf(two)->itemText(certificate));
    // 486 is the first octet after the first certificate: 4 of header and 482 of content.
    QCOMPARE(Result_StatusBarOf(two)->PanelText(6), "names stop at octet 486");
    Choose(PickerOf(two), QStringLiteral("None (universal types only)"));
    QCOMPARE(Result_StatusBarOf(two)->PanelText(6), QString());
}

// Ctrl+Shift+C and Save as Text write the names as `asn1ber dump --schema` does.
void SchemaNamesViewTest::textDumpCarriesTheNames() {
    TDecoderResult_Form& window = OpenPdu("certificate");
    // The extnValue row at 394; the copy takes it with everything below it.
    const int holder = RowAtOctet(394);
    VSTOf(window)->scrollTo(ModelOf(window)->index(holder, ColParameter));
    ClickRow(holder);
    QTest::keyClick(VSTOf(window), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // The columns are the offset, the header and content lengths, and the names. Lengths nest: the
    // 5 content octets at 394 are the 2+3 at 396. Indentation counts from the copied row, so
    // extnValue starts at the left although it lies deep in the certificate.
    QCOMPARE(QApplication::clipboard()->text(),
             "  394  2+5     extnValue OCTET STRING (encapsulated BER)\n"
             "  396  2+3       BasicConstraints SEQUENCE\n"
             "  398  2+1         cA BOOLEAN TRUE\n");

    const QString path = Dir->filePath(QStringLiteral("dump.txt"));
    const TSaveFileNameAsker saved = AskSaveFileName;
    // Answers the question for a file name in place of the dialog, which would wait for a user.
    AskSaveFileName = [path](QWidget*, const QString&, const QString&) { return path; };
    RowMenuCommand(0, QStringLiteral("Save as Text..."));
    // Put back before the first check, because a failing QVERIFY returns at once and would leave
    // the replacement to later tests.
    AskSaveFileName = saved;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The explicit tag [0] at octet 8 and the INTEGER inside it at octet 10 are two elements for
    // one field, so both lines carry the name version.
    QVERIFY(text.startsWith("    0  4+482   Certificate SEQUENCE\n"
                            "    4  4+393     tbsCertificate TBSCertificate SEQUENCE\n"
                            "    8  2+3         version Version [0]\n"
                            "   10  2+1           version Version INTEGER 2\n"));
    QVERIFY(text.contains("   47  2+71        issuer / rdnSequence RDNSequence SEQUENCE\n"));
}

// A change of the program's modules ranks and picks again, as at load.
void SchemaNamesViewTest::modulesChangedPickAgain() {
    TDecoderResult_Form& window = OpenPdu("certificate");
    const int serial = RowAtOctet(13);
    ClickRow(serial);
    // With automatic picking off the window falls back to None, however well a type fits. The
    // checks follow without waiting, so the window has to react within the call.
    UserModules().SetAutoPick(false);
    QCOMPARE(PickerOf(window)->currentText(), "None (universal types only)");
    QVERIFY(VSTOf(window)->header()->isSectionHidden(ColField));
    UserModules().SetAutoPick(true);
    QCOMPARE(PickerOf(window)->currentText(), "Certificate (RFC 5280) 100%");
    QCOMPARE(ModelOf(window)->index(serial, ColField).data().toString(), "serialNumber");
    QCOMPARE(window.FocusedRow(), serial);
}

void SchemaNamesViewTest::rowsWithoutOctets_data() {
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<int>("parent");
    QTest::addColumn<int>("after"); // the parent's last child, which the row follows
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("italic");
    // clang-format off
    QTest::newRow("absent DEFAULT") << QByteArray("certificate") << 320 << 327 << "critical BOOLEAN DEFAULT FALSE, absent" << true;
    // The last child, at 316, has a large subtree of its own, so this case needs the skipping
    // loop. Upright text sets a missing field apart from a DEFAULT that may be left out, which is
    // italic.
    QTest::newRow("missing")        << QByteArray("unexpected serial") << 4 << 316 << "serialNumber: missing" << false;
    // clang-format on
}

// A grey row under its parent after the parent's children, one level deeper: no node, no
// octets, passed by the grid and the row menu.
void SchemaNamesViewTest::rowsWithoutOctets() {
    QFETCH(QByteArray, pdu);
    QFETCH(int, parent);
    QFETCH(int, after);
    TDecoderResult_Form& window = OpenPdu(pdu);
    TResultModel* model = ModelOf(window);
    const int lastChild = RowAtOctet(after);
    // Starts just below the last child and passes each deeper row; the first row that is not
    // deeper must be the one without octets.
    int row = lastChild + 1;
    // The last child's own subtree comes first.
    while (row < model->rowCount() && model->RowDepth(row) > model->RowDepth(lastChild))
        ++row;
    QVERIFY(model->IsAbsentRow(row));
    QCOMPARE(model->NodeAt(row), -1);
    QTEST(model->index(row, ColParameter).data().toString(), "text");
    QTEST(model->index(row, ColParameter).data(Qt::FontRole).value<QFont>().italic(), "italic");
    QCOMPARE(model->index(row, ColParameter).data(Qt::ForegroundRole).value<QColor>(),
             QColor(128, 128, 128));
    QCOMPARE(model->index(row, ColPos).data().toString(), QString());
    QCOMPARE(model->RowDepth(row), model->RowDepth(RowAtOctet(parent)) + 1);
    // The last child by octets must still count as having a sibling after it, namely this row.
    QVERIFY(model->KeyHasNextSibling(model->RowKey(lastChild)));

    VSTOf(window)->scrollTo(model->index(row, ColParameter));
    ClickRow(lastChild);
    // Taken after a click on a real element, so that the comparison below shows that clicking the
    // row without octets sent no new highlight.
    const QList<int64_t> highlight = Recorder.LastHighlight();
    ClickRow(row);
    QCOMPARE(window.FocusedRow(), row);
    QCOMPARE(Recorder.LastHighlight(), highlight);
    QTEST(AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText(), "text");
    // A marker text: it survives only if the copy command does nothing on this row.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(VSTOf(window), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    window.ShowRowMenuAt(VSTOf(window)->visualRect(model->index(row, ColParameter)).center());
    QVERIFY(!RowMenuOf(window)->isVisible());

    // Collapsing the parent takes the row with it; expanding it brings the row back.
    const int64_t key = model->RowKey(row);
    model->Collapse(RowAtOctet(parent));
    QCOMPARE(model->RowOfKey(key), -1);
    model->Expand(RowAtOctet(parent));
    QCOMPARE(model->RowOfKey(key), row);
}

// Supplies main with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(SchemaNamesViewTest)
#include "SchemaNamesView_test.moc"
