// Readings and DER marks in a result window: the Description column shows each reading
// after the element's text in a colour of its own, the column menu hides and shows them,
// the information pane and the Text mode read the value as the Description does, find
// matches the readings, and rows that are not DER carry a mark that the status bar counts.
#include "ResultWindowFixture.h"

#include "ElementPanes.h"
#include "PaintedText.h"
#include "ResultFindBar.h"
#include "ResultModel.h"
#include "ResultStatusBar.h"
#include "ResultTreeView.h"
#include "ViewerTestDocs.h"
#include "appconfig.h"
#include "appstate.h"
#include "messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Rows: 0 an indefinite SEQUENCE, 1 UTF8String "Aé", 2 BMPString U+1F600 (a surrogate
// pair), 3 INTEGER -1234567, 4 UTCTime 49, 5 UTCTime 50, 6 GeneralizedTime 2022-09-07,
// 7 INTEGER 5 with a long-form length (offset 65); end-of-contents at octet 69.
const char* const Pdu = "3080"
                        "0C0341C3A9"
                        "1E04D83DDE00"
                        "0203ED2979"
                        "170D3439303130313030303030305A"
                        "170D3530303130313030303030305A"
                        "180F32303232303930373130313131325A"
                        "02810105"
                        "0000";

// Counts by visiting the pixels one at a time. QRect's right() and bottom() are the last column
// and row inside it, hence <=. A null rectangle ends before it starts, so it gives 0. The
// rectangle is used directly as image coordinates and must lie inside the image.
int PixelsWhere(const QImage& image, const QRect& rect, const std::function<bool(QColor)>& test) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (test(image.pixelColor(x, y))) ++count;
    return count;
}

// Pixels near the readings' purple, and near the orange of the DER mark.
int PurplePixels(const QImage& image, const QRect& rect) {
    // Compares channels instead of one exact colour, so that the blended edges of anti-aliased
    // letters count too. (160, 60, 200) passes; white, grey and black have equal channels and
    // fail, and navy fails because its red does not exceed its green.
    return PixelsWhere(image, rect, [](QColor c) {
        return c.red() > c.green() + 50 && c.blue() > c.green() + 50;
    });
}

// The green range 111 to 189 keeps out pure red (255, 0, 0) and yellow (255, 255, 0), and the blue
// limit keeps out white. (230, 140, 30) passes.
int OrangePixels(const QImage& image, const QRect& rect) {
    return PixelsWhere(image, rect, [](QColor c) {
        return c.red() > 200 && c.green() > 110 && c.green() < 190 && c.blue() < 90;
    });
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each data row of
// cellsAndPanes, so the tests share no window. The private helpers work on the fixture's Window
// and need Open() first.
class ReadingsViewTest : public QObject, public TResultWindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cellsAndPanes_data();
    void cellsAndPanes();
    void readingsInTheirOwnColour();
    void columnMenuHidesTheReadings();
    void findMatchesReadings();
    void derMarksAndCount();
    void derCertificateHasNoMarks();

private:
    TDecoderResult_Form& Open(const QString& hex);
    QString Description(int row) const;
    QRect CellRect(int row, int column) const;
    void ClickRow(int row);
};

void ReadingsViewTest::init() {
    Init();
}

void ReadingsViewTest::cleanup() {
    Cleanup();
}

TDecoderResult_Form& ReadingsViewTest::Open(const QString& hex) {
    // The qualified name is needed because the one-argument Open() here hides the fixture's
    // overload.
    TResultWindowFixture::Open(WriteResult(hex), hex);
    // A grab of the viewport holds only what is on view, so the rows and columns whose pixels are
    // counted must fit in the window.
    Window->resize(1200, 700);
    return *Window;
}

QString ReadingsViewTest::Description(int row) const {
    return ModelOf(*Window)->index(row, ColDescription).data().toString();
}

QRect ReadingsViewTest::CellRect(int row, int column) const {
    // The rectangle is in viewport coordinates, which both the mouse clicks and the grabbed images
    // use.
    return VSTOf(*Window)->visualRect(ModelOf(*Window)->index(row, column));
}

void ReadingsViewTest::ClickRow(int row) {
    QTest::mouseClick(VSTOf(*Window)->viewport(), Qt::LeftButton, {},
                      CellRect(row, ColPos).center());
    // A failed QCOMPARE returns from this helper only; the calling test runs on, though it is
    // already marked as failed.
    QCOMPARE(Window->FocusedRow(), row);
}

void ReadingsViewTest::cellsAndPanes_data() {
    // The column names and types must match the QFETCH lines in cellsAndPanes().
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF8String") << 1 << " UTF8String \"Aé\""
                                << "Type: UTF8String\nReading: Aé"
                                << "Aé";
    // D83D and DE00 join into one character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    QTest::newRow("BMPString with a surrogate pair") << 2 << " BMPString \"😀\""
                                                     << "Type: BMPString\nReading: 😀"
                                                     << "😀";
    // ED2979 is 15542649 unsigned; the top bit is set, so the reading is 15542649 - 16777216 =
    // -1234567. As text, ED is not followed by a continuation octet and becomes U+FFFD, while 29
    // and 79 are ")" and "y".
    QTest::newRow("negative INTEGER") << 3 << " (15542649) -1234567"
                                      << " (15542649)\nType: INTEGER\nReading: -1234567"
                                      << "\uFFFD)y";
    // Years 49 and 50 are the two sides of the century boundary: 49 reads as 2049 and 50 as 1950.
    // The element's own text keeps the two digits.
    QTest::newRow("UTCTime 49") << 4 << " (49/01/01 00:00:00 Z) 2049-01-01 00:00:00Z"
                                << " (49/01/01 00:00:00 Z)\nType: UTCTime\n"
                                   "Reading: 2049-01-01 00:00:00Z"
                                << "490101000000Z";
    QTest::newRow("UTCTime 50") << 5 << " (50/01/01 00:00:00 Z) 1950-01-01 00:00:00Z"
                                << " (50/01/01 00:00:00 Z)\nType: UTCTime\n"
                                   "Reading: 1950-01-01 00:00:00Z"
                                << "500101000000Z";
    // The content starts at octet 2 and its elements take 5 + 6 + 5 + 15 + 15 + 17 + 4 = 67
    // octets, which puts the end-of-contents at 69.
    QTest::newRow("indefinite SEQUENCE")
        << 0 << " "
        << "Type: SEQUENCE\nindefinite length, end-of-contents at octet 69\n"
           "not DER: indefinite length"
        << "";
    // 81 01 spends two octets on a length that 01 alone would give. The row has no reading, as the
    // number in brackets is already the signed value.
    QTest::newRow("long-form length") << 7 << " (5)"
                                      << " (5)\nType: INTEGER\n"
                                         "not DER: length not in the shortest form"
                                      << "\u0005";
}

// Clicking a row fills the information pane; the Text mode reads a string by its type.
void ReadingsViewTest::cellsAndPanes() {
    QFETCH(int, row);
    QFETCH(QString, description);
    QFETCH(QString, info);
    QFETCH(QString, text);
    TDecoderResult_Form& window = Open(QString::fromLatin1(Pdu));
    // The SEQUENCE and its seven children; the end-of-contents octets get no row.
    QCOMPARE(ModelOf(window)->rowCount(), 8);
    QCOMPARE(Description(row), description);
    ClickRow(row);
    QCOMPARE(AddInfo_MemoOf(*Text_PanelOf(window))->toPlainText(), info);
    QTest::mouseClick(Text_TBOf(*Text_PanelOf(window)), Qt::LeftButton);
    QCOMPARE(Value_MemoOf(*Text_PanelOf(window))->toPlainText(), text);
}

// The element's own text in navy, the reading after it in purple; none without one.
void ReadingsViewTest::readingsInTheirOwnColour() {
    TDecoderResult_Form& window = Open(QString::fromLatin1(Pdu));
    const QImage image = VSTOf(window)->viewport()->grab().toImage();
    // Must be the font the tree draws with, as the place where the reading starts is computed from
    // text widths.
    const QFontMetrics metrics(TResultModel::TreeFont());
    const QRect cell = CellRect(3, ColDescription);
    const int readingLeft =
        cell.left() + ResultTreeGeometry::CellMargin + metrics.horizontalAdvance(" (15542649) ");
    // Ends two pixels before readingLeft, so one column belongs to neither rectangle: with the
    // cell at 100 and the reading at 180, this covers 100 to 178.
    const QRect own(cell.left(), cell.top(), readingLeft - cell.left() - 1, cell.height());
    const QRect reading(readingLeft, cell.top(), metrics.horizontalAdvance("-1234567"),
                        cell.height());
    QVERIFY(DrawnInColour(image, own, ResultColors::Navy));
    QVERIFY(DrawnInColour(image, reading, ResultColors::Reading));
    QCOMPARE(PurplePixels(image, own), 0);
    QVERIFY(PurplePixels(image, reading) > 10);
    // Row 7 has text of its own but no reading.
    QCOMPARE(PurplePixels(image, CellRect(7, ColDescription)), 0);
}

// "Readings" in the column menu: checked at first; unchecking it hides every reading,
// checking it shows them again.
void ReadingsViewTest::columnMenuHidesTheReadings() {
    TDecoderResult_Form& window = Open(QString::fromLatin1(Pdu));
    QMenu* menu = VSTMenuOf(*VSTOf(window));
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Readings")) item = action;
    // Stops here if the menu has no such entry, before item is dereferenced.
    QVERIFY(item);
    QVERIFY(item->isCheckable() && item->isChecked());

    // Goes through the header's signal and a real click, as a user would. The signal's handler
    // must return with the menu still open, and the menu must be on screen before the entry's
    // geometry is asked for.
    const auto choose = [&] {
        emit VSTOf(window)->header()->customContextMenuRequested(QPoint(30, 10));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QTRY_VERIFY(!menu->isVisible());
    };
    choose();
    QVERIFY(!item->isChecked());
    QVERIFY(!VSTOf(window)->ShowsReadings());
    // Only the leading space is left, since the string's value was shown by the reading alone.
    QCOMPARE(Description(1), QStringLiteral(" "));
    QCOMPARE(Description(3), QStringLiteral(" (15542649)"));
    // A grab is a copy of the pixels, so a new one is needed after each change.
    QImage image = VSTOf(window)->viewport()->grab().toImage();
    QCOMPARE(PurplePixels(image, CellRect(3, ColDescription)), 0);

    choose();
    QVERIFY(item->isChecked());
    QCOMPARE(Description(3), QStringLiteral(" (15542649) -1234567"));
    image = VSTOf(window)->viewport()->grab().toImage();
    QVERIFY(PurplePixels(image, CellRect(3, ColDescription)) > 10);
}

void ReadingsViewTest::findMatchesReadings() {
    TDecoderResult_Form& window = Open(QString::fromLatin1(Pdu));
    TResultFindBar& bar = *FindBarOf(window);
    QTest::keyClick(VSTOf(window), Qt::Key_F, Qt::ControlModifier);
    // The octets hold 20220907 without hyphens, so this spelling can match only through the
    // reading.
    QTest::keyClicks(Find_EditOf(bar), QStringLiteral("2022-09-07"));
    QTRY_COMPARE(Find_LabelOf(bar)->text(), QStringLiteral("1 of 1"));
    QCOMPARE(window.FocusedRow(), 6);
    // Typed keys are ASCII only; the string's characters are pasted.
    Find_EditOf(bar)->setText(QStringLiteral("Aé"));
    // The label already said "1 of 1" for the date. The wait is for the new search only because
    // changing the text empties the label at once.
    QTRY_COMPARE(Find_LabelOf(bar)->text(), QStringLiteral("1 of 1"));
    QCOMPARE(window.FocusedRow(), 1);
}

// The indefinite SEQUENCE and the long-form length are marked and counted; the rows in DER
// are not marked.
void ReadingsViewTest::derMarksAndCount() {
    TDecoderResult_Form& window = Open(QString::fromLatin1(Pdu));
    QCOMPARE(Result_StatusBarOf(window)->RightText(), QStringLiteral("2 elements not DER"));
    // Collects the marked rows from the model, so a failure shows which rows differ; the pixel
    // counts below then check that the marks are really painted.
    QList<int> marked;
    for (int row = 0; row < ModelOf(window)->rowCount(); ++row)
        if (ModelOf(window)->index(row, ColParameter).data(ResultDerMarkRole).toBool())
            marked << row;
    QCOMPARE(marked, (QList<int>{0, 7}));
    const QImage image = VSTOf(window)->viewport()->grab().toImage();
    QVERIFY(OrangePixels(image, CellRect(0, ColParameter)) > 10);
    QVERIFY(OrangePixels(image, CellRect(7, ColParameter)) > 10);
    // Row 3 is in DER and serves as the control for the colour test.
    QCOMPARE(OrangePixels(image, CellRect(3, ColParameter)), 0);
    // The seven panels keep their texts.
    QCOMPARE(Result_StatusBarOf(window)->PanelText(4), QStringLiteral("Mark"));
    // The count is given by RightText() and must not spill into the last panel.
    QCOMPARE(Result_StatusBarOf(window)->PanelText(6), QString());
}

void ReadingsViewTest::derCertificateHasNoMarks() {
    TDecoderResult_Form& window = Open(CertificateHex());
    // With nothing to count the text is empty, not a count of zero.
    QCOMPARE(Result_StatusBarOf(window)->RightText(), QString());
    for (int row = 0; row < ModelOf(window)->rowCount(); ++row)
        QVERIFY(!ModelOf(window)->index(row, ColParameter).data(ResultDerMarkRole).toBool());
}

// Makes a QApplication, which the widgets need. The moc output is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(ReadingsViewTest)
#include "ReadingsView_test.moc"
