// Every colour of the result viewer window outside its hex grid, as RGB values:
// each is checked against the program's constant where it has one and against
// a pixel of the painted window.
#include "ResultWindowParts.h"
#include "decresult.h"

#include "Asn1Ber.h"
#include "ElementPanes.h"
#include "FakeOidNames.h"
#include "PaintedText.h"
#include "ResultModel.h"
#include "ResultStatusBar.h"
#include "ResultTreeView.h"
#include "appconfig.h"
#include "appstate.h"
#include "messages.h"

#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

class TQuietHost : public TViewerHost {
public:
    void ResultWindowClosed(int32_t) override {}
    void AboutCommand(QWidget*) override {}
};

// A SEQUENCE of the INTEGERs 5 and 6, the object identifier 2.5.4.3 and an OCTET STRING
// that holds the INTEGER 7, then an OCTET STRING that claims 3 octets of which 1 is there.
// Its rows: 0 the SEQUENCE, 1 the INTEGER 5, 2 the INTEGER 6, which is clicked: focused and
// selected while the tree has the input focus; 3 the identifier, named commonName by the
// table installed for the test; 4 the OCTET STRING that holds BER, 5 the INTEGER 7 inside it
// (encapsulated); 6 the OCTET STRING that claims past the end.
const char* const Pdu = "301002010502010606035504030403020107040341";
constexpr int NameRow = 3;
constexpr int EncapsulatedRow = 5;
constexpr int LastRow = 6;

} // namespace

class ColoursTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyColourAsPainted_data();
    void everyColourAsPainted();

private:
    TFakeOidNames Names;
    TInstalledOidNames InstalledNames{&Names};
    std::unique_ptr<QTemporaryDir> Dir;
    std::unique_ptr<TRecordedMessages> Messages;
    TQuietHost Host;
    std::unique_ptr<TDecoderResult_Form> Window;
};

void ColoursTest::initTestCase() {
    Dir = std::make_unique<QTemporaryDir>();
    Messages = std::make_unique<TRecordedMessages>();
    std::string document;
    QVERIFY(Asn1Ber::DecodeAsn1Ber(Pdu, document));
    const QString path = Dir->filePath(QStringLiteral("1.XML"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(document));
    file.close();

    Window = std::make_unique<TDecoderResult_Form>(&Host);
    Window->CopySettings(TAppSettings());
    Window->SetBusySettleMs(0);
    Window->SetResultPath(path);
    Window->SetResultWindowIndex(1);
    Window->SetInputHex(Pdu);
    Window->show();
    QVERIFY(QTest::qWaitForWindowExposed(Window.get()));
    QVERIFY(Window->TestState().LoadSucceeded);
    QCOMPARE(ModelOf(*Window)->rowCount(), LastRow + 1);

    const QRect name = VSTOf(*Window)->visualRect(ModelOf(*Window)->index(2, ColParameter));
    QTest::mouseClick(VSTOf(*Window)->viewport(), Qt::LeftButton, {},
                      QPoint(name.left() + 2 * ResultTreeGeometry::Indent + 24, name.center().y()));
    QCOMPARE(Window->FocusedRow(), 2);
    QVERIFY(VSTOf(*Window)->hasFocus());
    QVERIFY(Messages->Entries.isEmpty());
}

void ColoursTest::cleanupTestCase() {
    Window.reset();
    Messages.reset();
    Dir.reset();
}

// Each row: the colour, the program's constant for it (an invalid colour where
// the window keeps it to itself), what to look at and where. Places: "cell"
// the text of the tree cell (column, row), "cell fill" the cell's right end,
// "tree" the tree below its last row, "header" the text of the column
// header's section (column), "status" the text of the status bar's panel
// (column), "name" the name at the end of a Description cell (row), and the widget "value", "info",
// "splitter1", "splitter2" or "splitter3" in the middle.
void ColoursTest::everyColourAsPainted_data() {
    QTest::addColumn<QColor>("rgb");
    QTest::addColumn<QColor>("constant");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QPoint>("cell"); // column, row

    using namespace ResultColors;
    const QString cell = QStringLiteral("cell");
    const QColor none;
    QTest::newRow("tree background")
        << QColor(255, 251, 240) << TreeBackground << QStringLiteral("tree") << QPoint();
    QTest::newRow("focused row") << QColor(255, 240, 202) << FocusedBackground
                                 << QStringLiteral("cell fill") << QPoint(ColDescription, 2);
    QTest::newRow("element that claims past the end")
        << QColor(255, 214, 214) << ClaimsPastEnd << QStringLiteral("cell fill")
        << QPoint(ColDescription, LastRow);
    QTest::newRow("constructed name: maroon")
        << QColor(128, 0, 0) << Constructed << cell << QPoint(ColParameter, 0);
    QTest::newRow("primitive name: navy")
        << QColor(0, 0, 128) << Navy << cell << QPoint(ColParameter, 1);
    QTest::newRow("encapsulated name: teal")
        << QColor(0, 128, 128) << Encapsulated << cell << QPoint(ColParameter, EncapsulatedRow);
    QTest::newRow("name of the selected row with focus: white")
        << QColor(255, 255, 255) << SelectedFocused << cell << QPoint(ColParameter, 2);
    QTest::newRow("Pos: gray") << QColor(128, 128, 128) << Gray << cell << QPoint(ColPos, 1);
    QTest::newRow("Len: gray") << QColor(128, 128, 128) << Gray << cell << QPoint(ColLen, 1);
    QTest::newRow("Value: navy") << QColor(0, 0, 128) << Navy << cell << QPoint(ColValue, 1);
    QTest::newRow("Description: navy")
        << QColor(0, 0, 128) << Navy << cell << QPoint(ColDescription, 1);
    QTest::newRow("object identifier name: green")
        << QColor(0, 128, 0) << ObjectIdName << QStringLiteral("name")
        << QPoint(ColDescription, NameRow);
    QTest::newRow("header text: navy")
        << QColor(0, 0, 128) << Navy << QStringLiteral("header") << QPoint(ColParameter, 0);
    QTest::newRow("value pane") << QColor(218, 226, 235) << none << QStringLiteral("value")
                                << QPoint();
    QTest::newRow("information pane")
        << QColor(217, 234, 217) << none << QStringLiteral("info") << QPoint();
    QTest::newRow("status bar text: navy")
        << QColor(0, 0, 128) << none << QStringLiteral("status") << QPoint(1, 0);
    QTest::newRow("splitter below the tree: navy")
        << QColor(0, 0, 128) << none << QStringLiteral("splitter1") << QPoint();
    QTest::newRow("splitter beside the grid")
        << QColor(0, 0, 64) << none << QStringLiteral("splitter2") << QPoint();
    QTest::newRow("splitter between the panes")
        << QColor(0, 0, 64) << none << QStringLiteral("splitter3") << QPoint();
}

void ColoursTest::everyColourAsPainted() {
    QFETCH(QColor, rgb);
    QFETCH(QColor, constant);
    QFETCH(QString, place);
    QFETCH(QPoint, cell);

    if (constant.isValid()) QCOMPARE(constant, rgb);

    TDecoderResult_Form& window = *Window;
    if (place.startsWith(QStringLiteral("cell")) || place == QStringLiteral("tree")) {
        const QImage image = VSTOf(window)->viewport()->grab().toImage();
        if (place == QStringLiteral("tree")) {
            const QRect last = VSTOf(window)->visualRect(ModelOf(window)->index(LastRow, ColPos));
            QCOMPARE(image.pixelColor(last.center().x(), last.bottom() + 10), rgb);
            return;
        }
        const QModelIndex index = ModelOf(window)->index(cell.y(), cell.x());
        QRect rect = VSTOf(window)->visualRect(index);
        if (place == QStringLiteral("cell fill")) {
            QCOMPARE(image.pixelColor(rect.right() - 1, rect.center().y()), rgb);
            return;
        }
        // The name starts after the tree lines, the button and the image; its
        // first 100 pixels lie on the name's own background.
        const int depth = index.data(ResultDepthRole).toInt();
        if (cell.x() == ColParameter) {
            rect.setLeft(rect.left() + (depth + 1) * ResultTreeGeometry::Indent +
                         ResultTreeGeometry::ImageSize + 3);
            rect.setWidth(100);
        }
        QVERIFY(DrawnInColour(image, rect, rgb));
        return;
    }
    if (place == QStringLiteral("name")) {
        const QModelIndex index = ModelOf(window)->index(cell.y(), cell.x());
        const QString name = index.data(ResultObjectIdNameRole).toString();
        const QString text = index.data().toString();
        QVERIFY(!name.isEmpty() && text.endsWith(name));
        const QFontMetrics metrics(TResultModel::TreeFont());
        const QRect rect = VSTOf(window)->visualRect(index);
        const int left = rect.left() + ResultTreeGeometry::CellMargin +
                         metrics.horizontalAdvance(text.left(text.size() - name.size()));
        const QImage image = VSTOf(window)->viewport()->grab().toImage();
        QVERIFY(DrawnInColour(
            image, QRect(left, rect.top(), metrics.horizontalAdvance(name), rect.height()), rgb));
        return;
    }
    if (place == QStringLiteral("header")) {
        QHeaderView* header = VSTOf(window)->header();
        const QImage image = header->grab().toImage();
        const int left = header->sectionViewportPosition(cell.x());
        const QRect rect(left, 0, header->sectionSize(cell.x()), header->height());
        QVERIFY(DrawnInColour(image, rect, rgb));
        return;
    }
    if (place == QStringLiteral("status")) {
        const QImage image = Result_StatusBarOf(window)->grab().toImage();
        QVERIFY(!Result_StatusBarOf(window)->PanelText(cell.x()).isEmpty());
        // Inside the panel's bevel.
        const QRect rect = Result_StatusBarOf(window)->PanelRect(cell.x()).adjusted(2, 2, -3, -2);
        QVERIFY(DrawnInColour(image, rect, rgb));
        return;
    }
    QWidget* widget = nullptr;
    if (place == QStringLiteral("value")) widget = Value_MemoOf(*Text_PanelOf(window))->viewport();
    if (place == QStringLiteral("info")) widget = AddInfo_MemoOf(*Text_PanelOf(window))->viewport();
    if (place == QStringLiteral("splitter1")) widget = Splitter1Of(window)->handle(1);
    if (place == QStringLiteral("splitter2")) widget = Splitter2Of(window)->handle(1);
    if (place == QStringLiteral("splitter3"))
        widget = Splitter3Of(*Text_PanelOf(window))->handle(1);
    QVERIFY(widget);
    const QImage image = widget->grab().toImage();
    // Right and low in the panes, where their short texts do not reach.
    QCOMPARE(image.pixelColor(image.width() * 3 / 4, image.height() * 3 / 4), rgb);
}

QTEST_MAIN(ColoursTest)
#include "colours_test.moc"
