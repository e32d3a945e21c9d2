// Names of object identifiers in a result window, over a small table installed through the
// engine's interface: the Description column shows them after the identifier's text in a
// colour of their own, the column menu hides and shows them, the information pane gives the
// long and short name and the dotted form, and find matches them. Unknown identifiers and a
// program without a table show as before.
#include "ResultWindowParts.h"
#include "decresult.h"

#include "ElementPanes.h"
#include "FakeOidNames.h"
#include "PaintedText.h"
#include "ResultFindBar.h"
#include "ResultModel.h"
#include "ResultTreeView.h"
#include "ViewerTestDocs.h"
#include "appconfig.h"
#include "appstate.h"
#include "messages.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// A host whose callbacks do nothing, so that the window can be opened and closed without the rest
// of the program.
class TQuietHost : public TViewerHost {
public:
    void ResultWindowClosed(int32_t) override {}
    void AboutCommand(QWidget*) override {}
};

// A SEQUENCE of commonName (row 1), sha256WithRSAEncryption (row 2, offset 7), the unknown
// 1.2.840.113549.99 (row 3), a PrintableString "CN" (row 4) and INTEGER 5 (row 5).
const char* const Pdu = "3022"
                        "0603550403"
                        "06092A864886F70D01010B"
                        "06072A864886F70D63"
                        "1302434E"
                        "020105";

// Row numbers in the decoded tree, where row 0 is the SEQUENCE. The enum is unscoped, so the
// values pass as int to index(); test data and QCOMPARE need the exact type and therefore an
// explicit int().
enum { RowCommonName = 1, RowSignature = 2, RowUnknown = 3 };

// Pixels of a cell drawn in a colour near green, as the names are painted.
int GreenPixels(const QImage& image, const QRect& rect) {
    // Counts a pixel when its green exceeds both red and blue by more than 60: (0, 128, 0) counts,
    // while grey and a pale edge such as (150, 200, 150) do not. QRect's right and bottom are
    // inclusive, hence the <= in both loops.
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > c.red() + 60 && c.green() > c.blue() + 60) ++count;
        }
    return count;
}

} // namespace

// The table is installed before each test and the window is opened by the test itself through
// Open(), so the window meets the table from the start. Names are then checked twice: as text in
// the model, and as pixels in a picture of the view.
class OidNamesViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void namesInTheDescriptionColumn();
    void columnMenuHidesTheNames();
    void infoPaneGivesNamesAndDottedForm_data();
    void infoPaneGivesNamesAndDottedForm();
    void findMatchesNames();
    void withoutATableAsBefore();

private:
    TDecoderResult_Form& Open();
    QString Description(int row) const;
    QRect DescriptionRect(int row) const;
    void ClickRow(int row);

    // Installed is given a pointer to this table, so the table is declared first and outlives it.
    TFakeOidNames Table;
    std::unique_ptr<TInstalledOidNames> Installed;
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TRecordedMessages> Messages;
    TQuietHost Host;
    std::unique_ptr<TDecoderResult_Form> Window;
};

void OidNamesViewTest::init() {
    Installed = std::make_unique<TInstalledOidNames>(&Table);
    Dir = std::make_unique<QTemporaryDir>();
    Messages = std::make_unique<TRecordedMessages>();
}

// The window goes before the names are uninstalled, so it never runs on with a table other than
// the one it was opened with.
void OidNamesViewTest::cleanup() {
    Window.reset();
    Messages.reset();
    Dir.reset();
    Installed.reset();
}

// Decodes the PDU, writes the document to a file and lets a new window load it. The reference
// returned is valid until cleanup() or another call of Open() replaces the window.
TDecoderResult_Form& OidNamesViewTest::Open() {
    const QString path = Dir->filePath(QStringLiteral("1.XML"));
    QFile file(path);
    // The Qt Test macros leave by a plain return, which a function returning a reference does not
    // allow, so a failure here ends the program.
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the result");
    file.write(QByteArray::fromStdString(DecodedDocument(QString::fromLatin1(Pdu))));
    // Closing flushes QFile's buffer; the window could otherwise read an incomplete document.
    file.close();
    Window = std::make_unique<TDecoderResult_Form>(&Host);
    Window->CopySettings(TAppSettings());
    Window->SetBusySettleMs(0);
    Window->SetResultPath(path);
    Window->SetResultWindowIndex(1);
    Window->SetInputHex(Pdu);
    Window->resize(1100, 700);
    Window->show();
    if (!QTest::qWaitForWindowExposed(Window.get())) qWarning("window not exposed");
    return *Window;
}

QString OidNamesViewTest::Description(int row) const {
    return ModelOf(*Window)->index(row, ColDescription).data().toString();
}

// The rectangle is in viewport coordinates, the same as those of the pictures grabbed from the
// viewport, so it can be used on them directly.
QRect OidNamesViewTest::DescriptionRect(int row) const {
    return VSTOf(*Window)->visualRect(ModelOf(*Window)->index(row, ColDescription));
}

// Clicks in the position column, where no indentation or expand box has to be allowed for. The row
// is not scrolled to, so it must already be visible.
void OidNamesViewTest::ClickRow(int row) {
    const QRect pos = VSTOf(*Window)->visualRect(ModelOf(*Window)->index(row, ColPos));
    QTest::mouseClick(VSTOf(*Window)->viewport(), Qt::LeftButton, {}, pos.center());
    QCOMPARE(Window->FocusedRow(), row);
}

void OidNamesViewTest::namesInTheDescriptionColumn() {
    TDecoderResult_Form& window = Open();
    QVERIFY(window.TestState().LoadSucceeded);
    QCOMPARE(ModelOf(window)->rowCount(), 6);
    QCOMPARE(Description(RowCommonName), QStringLiteral(" (2 5 4 3 ) commonName"));
    QCOMPARE(Description(RowSignature),
             QStringLiteral(" (1 2 840 113549 1 1 11 ) sha256WithRSAEncryption"));
    // An identifier the table does not know keeps its numbers alone, without a trailing blank or a
    // substitute, and its name role is empty.
    QCOMPARE(Description(RowUnknown), QStringLiteral(" (1 2 840 113549 99 )"));
    QCOMPARE(
        ModelOf(window)->index(RowUnknown, ColDescription).data(ResultObjectIdNameRole).toString(),
        QString());

    // The identifier's text in navy, its name after it in green; no green elsewhere.
    const QImage image = VSTOf(window)->viewport()->grab().toImage();
    // The pixel positions below hold only if the text is measured in the font the tree is painted
    // with.
    const QFontMetrics metrics(TResultModel::TreeFont());
    const QRect cell = DescriptionRect(RowCommonName);
    // The name starts after the cell margin and the identifier's text, including the blank that
    // parts the two.
    const int nameLeft =
        cell.left() + ResultTreeGeometry::CellMargin + metrics.horizontalAdvance(" (2 5 4 3 ) ");
    // The name must fit into the column; if it were cut off, the pixel checks would look at a part
    // that is not drawn.
    QVERIFY(nameLeft + metrics.horizontalAdvance("commonName") < cell.right());
    // Ends two pixels before the name's left edge, so that a smoothed edge of its first letter is
    // not counted as green in the identifier's part.
    const QRect own(cell.left(), cell.top(), nameLeft - cell.left() - 1, cell.height());
    const QRect name(nameLeft, cell.top(), metrics.horizontalAdvance("commonName"), cell.height());
    QVERIFY(DrawnInColour(image, own, ResultColors::Navy));
    QVERIFY(DrawnInColour(image, name, ResultColors::ObjectIdName));
    QCOMPARE(GreenPixels(image, own), 0);
    // A lower bound and not an exact number, as the count depends on how the platform draws the
    // font.
    QVERIFY(GreenPixels(image, name) > 10);
    QCOMPARE(GreenPixels(image, DescriptionRect(RowUnknown)), 0);
    QCOMPARE(GreenPixels(image, DescriptionRect(4)), 0);
}

// "Object Identifier Names" in the column menu: checked at first; unchecking it hides every
// name, checking it shows them again.
void OidNamesViewTest::columnMenuHidesTheNames() {
    TDecoderResult_Form& window = Open();
    QMenu* menu = VSTMenuOf(*VSTOf(window));
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Object Identifier Names")) item = action;
    QVERIFY(item);
    QVERIFY(item->isCheckable() && item->isChecked());

    // Opens the menu through the header's signal, as a right click would, and clicks the item
    // where the menu has placed it. The menu has to be exposed before actionGeometry() is asked,
    // and closed again before the next call can open it.
    const auto choose = [&] {
        QHeaderView* header = VSTOf(window)->header();
        emit header->customContextMenuRequested(QPoint(30, 10));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QTRY_VERIFY(!menu->isVisible());
    };
    choose();
    QVERIFY(!item->isChecked());
    QVERIFY(!VSTOf(window)->ShowsObjectIdNames());
    // The name is gone from the model's text as well, not just from the painting, and the blank
    // before it goes too.
    QCOMPARE(Description(RowCommonName), QStringLiteral(" (2 5 4 3 )"));
    QCOMPARE(Description(RowSignature), QStringLiteral(" (1 2 840 113549 1 1 11 )"));
    QImage image = VSTOf(window)->viewport()->grab().toImage();
    QCOMPARE(GreenPixels(image, DescriptionRect(RowCommonName)), 0);
    // The columns stay as they were.
    QVERIFY(!VSTOf(window)->header()->isSectionHidden(ColDescription));

    choose();
    QVERIFY(item->isChecked());
    QCOMPARE(Description(RowCommonName), QStringLiteral(" (2 5 4 3 ) commonName"));
    // A grabbed picture is a snapshot, so the view is grabbed again after each switch.
    image = VSTOf(window)->viewport()->grab().toImage();
    QVERIFY(GreenPixels(image, DescriptionRect(RowCommonName)) > 10);
}

// The pane keeps the numbers in brackets without the name and adds three lines for a known
// identifier. The dotted form holds the same arcs: (2 5 4 3 ) gives 2.5.4.3. An unknown identifier
// gets none of the three lines.
void OidNamesViewTest::infoPaneGivesNamesAndDottedForm_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("info");

    QTest::newRow("commonName") << int(RowCommonName)
                                << " (2 5 4 3 )\nName: commonName\nShort name: CN\n"
                                   "Dotted form: 2.5.4.3";
    QTest::newRow("sha256WithRSAEncryption")
        << int(RowSignature)
        << " (1 2 840 113549 1 1 11 )\nName: sha256WithRSAEncryption\nShort name: RSA-SHA256\n"
           "Dotted form: 1.2.840.113549.1.1.11";
    QTest::newRow("unknown identifier: as before") << int(RowUnknown) << " (1 2 840 113549 99 )";
}

// Clicking a row fills the information pane; Copy takes the same text.
void OidNamesViewTest::infoPaneGivesNamesAndDottedForm() {
    QFETCH(int, row);
    QFETCH(QString, info);
    TDecoderResult_Form& window = Open();
    ClickRow(row);
    QCOMPARE(AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText(), info);
    QTest::mouseClick(CopyInfo_TBOf(*Text_PanelOf(window)), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), info);
}

void OidNamesViewTest::findMatchesNames() {
    TDecoderResult_Form& window = Open();
    TResultFindBar& bar = *FindBarOf(window);
    QTest::keyClick(VSTOf(window), Qt::Key_F, Qt::ControlModifier);
    // The column shows sha256WithRSAEncryption, so this match can come only from the short name
    // RSA-SHA256; typing it in lower case shows that case is ignored.
    QTest::keyClicks(Find_EditOf(bar), QStringLiteral("rsa-sha256"));
    QTRY_COMPARE(Find_LabelOf(bar)->text(), QStringLiteral("1 of 1"));
    QCOMPARE(window.FocusedRow(), int(RowSignature));
    // Without clearing, the next keys would be added to the first search text.
    Find_EditOf(bar)->clear();
    // The short name CN and the string "CN".
    QTest::keyClicks(Find_EditOf(bar), QStringLiteral("cn"));
    // The matches are rows 1 and 4. The first search left the focus on row 2, yet the new one
    // lands on row 1 and not on the next match further down.
    QTRY_COMPARE(Find_LabelOf(bar)->text(), QStringLiteral("1 of 2"));
    QCOMPARE(window.FocusedRow(), int(RowCommonName));
}

void OidNamesViewTest::withoutATableAsBefore() {
    // Installed after init() has put the fake table in place and before the window opens, so the
    // window finds no names at all.
    TInstalledOidNames none(nullptr);
    TDecoderResult_Form& window = Open();
    QCOMPARE(Description(RowCommonName), QStringLiteral(" (2 5 4 3 )"));
    ClickRow(RowCommonName);
    // Without a table even the dotted form is left out, although it could be told from the numbers
    // alone.
    QCOMPARE(AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText(), QStringLiteral(" (2 5 4 3 )"));
    const QImage image = VSTOf(window)->viewport()->grab().toImage();
    QCOMPARE(GreenPixels(image, DescriptionRect(RowCommonName)), 0);
}

// Supplies main() with a QApplication, which the windows, the clipboard and the grabbed pictures
// need.
QTEST_MAIN(OidNamesViewTest)
#include "OidNamesView_test.moc"
