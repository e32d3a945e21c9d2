// Elements that claim more octets than the PDU holds, as the result window
// shows them: the mark of their rows, the information pane, the octets the
// grid colours and the stop line.
#include "ResultWindowParts.h"
#include "decresult.h"

#include "ElementPanes.h"
#include "ResultModel.h"
#include "ResultTreeView.h"
#include "ViewerTestDocs.h"
#include "appconfig.h"
#include "appstate.h"
#include "fr_HexGrid.h"
#include "messages.h"
#include "usermodules.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

class TQuietHost : public TViewerHost {
public:
    void ResultWindowClosed(int32_t) override {}
    void AboutCommand(QWidget*) override {}
};

// The sample certificate cut after its first 300 octets, inside its
// tbsCertificate.
QString CutCertificate() {
    return CertificateHex().left(600);
}

} // namespace

class ClaimsViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsInfoGridAndStopLine_data();
    void rowsInfoGridAndStopLine();
    void stopLineOfAClaimSelectsTheLastElementRead();

private:
    TDecoderResult_Form& Open(const QString& hex);
    void ClickRow(int row);

    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TRecordedMessages> Messages;
    TQuietHost Host;
    std::unique_ptr<TDecoderResult_Form> Window;
};

void ClaimsViewTest::init() {
    // The panes as they are without names from a schema.
    UserModules().SetAutoPick(false);
    Dir = std::make_unique<QTemporaryDir>();
    Messages = std::make_unique<TRecordedMessages>();
}

void ClaimsViewTest::cleanup() {
    Window.reset();
    Messages.reset();
    Dir.reset();
}

TDecoderResult_Form& ClaimsViewTest::Open(const QString& hex) {
    const QString path = Dir->filePath(QStringLiteral("1.XML"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("no result file");
    file.write(QByteArray::fromStdString(DecodedDocument(hex)));
    file.close();
    Window = std::make_unique<TDecoderResult_Form>(&Host);
    Window->CopySettings(TAppSettings());
    Window->SetBusySettleMs(0);
    Window->SetResultPath(path);
    Window->SetInputHex(hex.toStdString());
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window.get())) qWarning("window not exposed");
    return *Window;
}

void ClaimsViewTest::ClickRow(int row) {
    const QModelIndex index = ModelOf(*Window)->index(row, ColParameter);
    VSTOf(*Window)->scrollTo(index);
    const QRect rect = VSTOf(*Window)->visualRect(index);
    const int depth = index.data(ResultDepthRole).toInt();
    QTest::mouseClick(
        VSTOf(*Window)->viewport(), Qt::LeftButton, {},
        QPoint(rect.left() + (depth + 1) * ResultTreeGeometry::Indent + 24, rect.center().y()));
}

// Each row: the PDU; which rows are marked, one digit per row of the fully
// expanded tree ("1" marked); the row clicked; the information pane's text
// then; the octets the grid colours for it (an indefinite length colours its
// identifier and length octets); and the stop line ("" hidden).
void ClaimsViewTest::rowsInfoGridAndStopLine_data() {
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("info");
    QTest::addColumn<int>("coloured");
    QTest::addColumn<QString>("stopLine");
    const QString sequenceClaims =
        QStringLiteral("Decoding stopped at octet 5 of 5: the element at octet 0 claims 10 "
                       "octets, 3 present");
    QTest::newRow("SEQUENCE claims 10, 3 there")
        << "300A020105"
        << "10" << 0 << "claims 10 octets, 3 present" << 5 << sequenceClaims;
    QTest::newRow("its whole INTEGER") << "300A020105"
                                       << "10" << 1 << " (5)" << 3 << sequenceClaims;
    QTest::newRow("both claim, the INTEGER selected")
        << "300A020501"
        << "11" << 1 << "claims 5 octets, 1 present\n (1)" << 3
        << "Decoding stopped at octet 4 of 5: length past the end of the input";
    QTest::newRow("indefinite without end-of-contents")
        << "3080020105"
        << "10" << 0
        << "lacks the end-of-contents octets of its indefinite length\nType: SEQUENCE\n"
           "indefinite length, no end-of-contents found\nnot DER: indefinite length"
        << 2
        << "Decoding stopped at octet 5 of 5: the element at octet 0 lacks the end-of-contents "
           "octets of its indefinite length";
    QTest::newRow("second top-level element claims")
        << "0201053009020106"
        << "010" << 1
        << "claims 9 octets, 3 present\nType: SEQUENCE\nnot DER: octets after the end of the PDU"
        << 5
        << "Decoding stopped at octet 8 of 8: the element at octet 3 claims 9 octets, 3 present";
    QTest::newRow("complete PDU") << "3003020105"
                                  << "00" << 0 << " " << 5 << "";
    // The certificate claims 482 octets after its header 30 82 01 E2, its
    // tbsCertificate 393 after 30 82 01 89; the cut falls into the public
    // key's BIT STRING (row 40), inside subjectPublicKeyInfo (row 36).
    QTest::newRow("cut certificate")
        << CutCertificate() << "11000000000000000000000000000000000010001" << 1
        << "claims 393 octets, 292 present" << 296
        << "Decoding stopped at octet 250 of 300: length past the end of the input";
}

void ClaimsViewTest::rowsInfoGridAndStopLine() {
    QFETCH(QString, pdu);
    QFETCH(QString, marks);
    QFETCH(int, row);
    QFETCH(QString, info);
    QFETCH(int, coloured);
    QFETCH(QString, stopLine);
    TDecoderResult_Form& window = Open(pdu);
    QVERIFY(window.TestState().LoadSucceeded);
    QVERIFY(Messages->Entries.isEmpty());
    const TResultModel& model = *ModelOf(window);
    QCOMPARE(model.rowCount(), marks.size());

    ClickRow(row);
    QCOMPARE(window.FocusedRow(), row);
    QString shown;
    for (int r = 0; r < model.rowCount(); ++r) {
        const bool marked = model.index(r, ColParameter).data(ResultClaimRole).toBool();
        shown += marked ? QLatin1Char('1') : QLatin1Char('0');
        // The focused row keeps its own background; the others show the mark
        // in every column.
        if (r == row) continue;
        for (int column = 0; column < ResultColumnCount; ++column) {
            const QVariant background = model.index(r, column).data(Qt::BackgroundRole);
            QCOMPARE(background.isValid(), marked);
            if (marked) QCOMPARE(background.value<QColor>(), ResultColors::ClaimsPastEnd);
        }
    }
    QCOMPARE(shown, marks);

    QCOMPARE(AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText(), info);
    QTest::mouseClick(CopyInfo_TBOf(*Text_PanelOf(window)), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), info);
    QCOMPARE(HexGrid_FrameOf(window)->Logic().LastTotalLen, coloured);
    QCOMPARE(Stop_LineOf(window)->isVisible(), !stopLine.isEmpty());
    if (!stopLine.isEmpty()) QCOMPARE(Stop_LineOf(window)->text(), stopLine);
}

// The line of a document read to its end selects the last element read, as
// for any other stop, and leaves the grid without a tail.
void ClaimsViewTest::stopLineOfAClaimSelectsTheLastElementRead() {
    TDecoderResult_Form& window = Open(QStringLiteral("300A020105"));
    QVERIFY(Stop_LineOf(window)->isVisible());
    QCOMPARE(HexGrid_FrameOf(window)->Logic().TailStart, -1);
    QTest::mouseClick(Stop_LineOf(window), Qt::LeftButton);
    QCOMPARE(window.FocusedRow(), 1);
    QCOMPARE(AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText(), QStringLiteral(" (5)"));
}

QTEST_MAIN(ClaimsViewTest)
#include "ClaimsView_test.moc"
