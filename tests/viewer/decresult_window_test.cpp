// The result window as a whole: settings reaching its parts, the layout, the
// top bar commands, the shared text view, the busy state, files that cannot
// be loaded and a very deep document.
#include "BarParts.h"
#include "ResultWindowFixture.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

// Each test gets its fixture from Init and loses it in Cleanup. Tests that must set something
// before the window is first shown, such as the settling time, build Window themselves instead of
// calling Open.
class ResultWindowLifeTest : public QObject, public TResultWindowFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void settingsReachTheParts();
    void layoutOfTheParts();
    void statusBarsLieInsideTheWindow_data();
    void statusBarsLieInsideTheWindow();
    void topBarCommands();
    void webViewWithoutABrowser_data();
    void webViewWithoutABrowser();
    void textViewSharedByWindows();
    void busyStateDisablesTheWindow();
    void firstShowSettlesWithTheWindowOnTheScreen();
    void badFiles_data();
    void badFiles();
    void veryDeepDocument();
};

// The window's settings reach its parts: the columns go to the tree view,
// the row width and the ASCII column to the grid; the copies change, the
// settings they came from do not.
void ResultWindowLifeTest::settingsReachTheParts() {
    // Each value set here is checked on the part it reaches: two columns hidden in the tree, 16
    // octets to a grid row, no ASCII column. ColLen is left alone and has to stay visible.
    TAppSettings settings;
    settings.Description = false;
    settings.Pos = false;
    settings.HexMode = true;
    settings.ShowAscii = false;
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105", settings);
    QHeaderView* header = VSTOf(window)->header();
    QVERIFY(header->isSectionHidden(ColDescription));
    QVERIFY(header->isSectionHidden(ColPos));
    QVERIFY(!header->isSectionHidden(ColLen));
    QVERIFY(!MenuItemOf(*VSTOf(window), "pmiDescription")->isChecked());
    QCOMPARE(HexGrid_FrameOf(window)->Logic().BytesPerRow, 16);
    QVERIFY(!HexGrid_FrameOf(window)->Logic().ShowAscii);
    // The menu item works on the open window at once: the column it had hidden at the start comes
    // back without a reload.
    MenuItemOf(*VSTOf(window), "pmiDescription")->trigger();
    QVERIFY(!header->isSectionHidden(ColDescription));
    QVERIFY(AppSettings.Description);
}

// Checks the parts in pixels at the default size. QRect::bottom() and right() name the last pixel
// inside, so bottom() + 1 equal to the top of the next part means that the two touch with no gap
// and no overlap.
void ResultWindowLifeTest::layoutOfTheParts() {
    TDecoderResult_Form& window = Open(WriteResult("3003020105"), "3003020105");
    QCOMPARE(window.size(), QSize(800, 600));
    QCOMPARE(VSTOf(window)->height(), 350);
    const int treeTop = VSTOf(window)->mapTo(&window, QPoint(0, 0)).y();
    QCOMPARE(Top_PanelOf(window)->geometry().bottom() + 1, treeTop);
    QCOMPARE(Hex_PanelOf(window)->width(), 505);
    QVERIFY(Text_PanelOf(window)->geometry().left() > Hex_PanelOf(window)->geometry().right());
    QCOMPARE(Result_StatusBarOf(window)->geometry().bottom() + 1, window.height());
    // The No column comes first and stays hidden.
    QCOMPARE(VSTOf(window)->header()->logicalIndex(0), int(ColNo));
    QVERIFY(VSTOf(window)->header()->isSectionHidden(ColNo));
    window.resize(1000, 600);
    // The resize reaches the bar through events, so the width is waited for before the button is
    // measured. The Exit button keeps 4 pixels to the right edge: its last pixel is 995 of 0 to
    // 999.
    QTRY_COMPARE(Top_PanelOf(window)->width(), 1000);
    QCOMPARE(ButtonOf(*Top_PanelOf(window), "Exit_TB")->geometry().right() + 1, 1000 - 4);
}

// An invalid QSize() leaves the window at its default size. In the last PDU the SEQUENCE announces
// 5 octets and only 2 follow, so the stopped decoding is covered by the layout check too.
void ResultWindowLifeTest::statusBarsLieInsideTheWindow_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("pdu");
    QTest::newRow("default size") << QSize() << QStringLiteral("3003020105");
    QTest::newRow("enlarged") << QSize(1200, 900) << QStringLiteral("3003020105");
    QTest::newRow("enlarged, decoding stopped") << QSize(1200, 900) << QStringLiteral("30050201");
}

// Both status bars lie whole inside the window, the grid's right above the window's, and
// each lowered panel is a closed box: below its bevel stays a row of the bar's own
// background, as below the panels without a bevel, so that no panel runs into the edge
// under it and looks cut off there.
void ResultWindowLifeTest::statusBarsLieInsideTheWindow() {
    // At the default 800 x 600 the window's bar fills y 581 to 599 and the grid's bar y 562 to
    // 580, both 19 high.
    QFETCH(QSize, size);
    QFETCH(QString, pdu);
    TDecoderResult_Form& window = Open(WriteResult(pdu), pdu);
    if (size.isValid()) {
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
    }
    QCOMPARE(window.size(), size.isValid() ? size : QSize(800, 600));
    const QWidget* hexBar = GridStatusBar(*HexGrid_FrameOf(window));
    const QRect result = Result_StatusBarOf(window)->geometry();
    // The grid's bar lies inside nested widgets, so its own geometry would count from its parent;
    // mapTo gives its place in the window.
    const QRect hex(hexBar->mapTo(&window, QPoint(0, 0)), hexBar->size());
    QCOMPARE(result, QRect(0, window.height() - 19, window.width(), 19));
    QCOMPARE(hex.height(), 19);
    QCOMPARE(hex.bottom() + 1, result.top());
    QVERIFY(window.rect().contains(hex));

    // The bevel is drawn and not a widget, so it can only be checked in a picture of the window.
    const QImage image = window.grab().toImage();
    // x of a label panel and of a lowered panel in each bar: "Msg" and the counts, " Hex"
    // and the byte in hexadecimal.
    const int resultLabel = Result_StatusBarOf(window)->PanelRect(0).center().x();
    const int resultLowered = Result_StatusBarOf(window)->PanelRect(1).center().x();
    // PanelRect counts from the left edge of the bar, and the picture from that of the window,
    // hence hex.left(). The window's own bar starts at x 0 and needs no such shift.
    const int hexLabel =
        hex.left() + GridStatusBar(*HexGrid_FrameOf(window))->PanelRect(0).center().x();
    const int hexLowered =
        hex.left() + GridStatusBar(*HexGrid_FrameOf(window))->PanelRect(1).center().x();
    // Compares the lowest pixel row of the bar under a lowered panel with the same row under a
    // label panel, which has no bevel. A bevel reaching down to that row would give another
    // colour.
    QCOMPARE(image.pixelColor(resultLowered, result.bottom()),
             image.pixelColor(resultLabel, result.bottom()));
    QCOMPARE(image.pixelColor(hexLowered, hex.bottom()), image.pixelColor(hexLabel, hex.bottom()));
}

void ResultWindowLifeTest::topBarCommands() {
    const QString path = WriteResult("3003020105");
    TDecoderResult_Form& window = Open(path, "3003020105");
    // Both recorders have to stand before the first click, since they take the help and link
    // requests the commands make.
    TRecordedHelp help;
    TRecordedLinks opens;
    TResultTopBar& bar = *Top_PanelOf(window);
    QTest::mouseClick(ButtonOf(bar, "Help_TB"), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_F1);
    // The button and F1 lead to the same help context, one request each.
    QCOMPARE(help.Contexts, (QList<int>{1020, 1020}));
    QTest::mouseClick(ButtonOf(bar, "Web_TB"), Qt::LeftButton);
    QCOMPARE(opens.Urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QTest::mouseClick(ButtonOf(bar, "About_TB"), Qt::LeftButton);
    QCOMPARE(Host->AboutSenders, QList<QWidget*>{&window});
    // Closing hides the window but does not destroy it, so the checks below can still read its
    // parts.
    QTest::mouseClick(ButtonOf(bar, "Exit_TB"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(Host->Closed, QList<int32_t>{2});
    // A window closed once is not reported again when the main window closes it.
    window.close();
    QCOMPARE(Host->Closed, QList<int32_t>{2});
    // Closing also lets go of the document: the tree, the search hits and the row menu are empty,
    // and the text view can no longer be called up.
    QVERIFY(!window.TestState().DocumentLoaded);
    QVERIFY(!ButtonOf(bar, "XML_TB")->isEnabled());
    QCOMPARE(ModelOf(window)->rowCount(), 0);
    QVERIFY(FindBarOf(window)->Hits().empty());
    QVERIFY(VSTMenuOf(*VSTOf(window))->actions().isEmpty());
}

// "opens" is the result the recorder hands back for the request to open the file.
void ResultWindowLifeTest::webViewWithoutABrowser_data() {
    QTest::addColumn<bool>("opens");
    QTest::newRow("a browser opens the file") << true;
    QTest::newRow("no browser is found") << false;
}

// The web button says so when no program could be started for the result file.
void ResultWindowLifeTest::webViewWithoutABrowser() {
    QFETCH(bool, opens);
    const QString path = WriteResult("3003020105");
    TDecoderResult_Form& window = Open(path, "3003020105");
    TRecordedLinks links;
    links.Opens = opens;
    QTest::mouseClick(ButtonOf(*Top_PanelOf(window), "Web_TB"), Qt::LeftButton);
    // The file is asked for in both cases; only the outcome differs.
    QCOMPARE(links.Urls, QList<QUrl>{QUrl::fromLocalFile(path)});
    if (opens) {
        QVERIFY(Messages->Entries.isEmpty());
        return;
    }
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Kind, TMessageKind::Error);
    QCOMPARE(Messages->Entries[0].Text,
             QStringLiteral("No web browser could be started to show %1 !")
                 .arg(QDir::toNativeSeparators(path)));
    // The failure concerns the browser alone, so the result stays on the screen.
    QVERIFY(window.isVisible());
}

// Text_Form() is one window for all result windows: each press of the button replaces its content
// with the document of the window pressed.
void ResultWindowLifeTest::textViewSharedByWindows() {
    const QString first = WriteResult("3003020105");
    const QString second = WriteResult("0500");
    TDecoderResult_Form& one = Open(first, "3003020105");
    QTest::mouseClick(ButtonOf(*Top_PanelOf(one), "XML_TB"), Qt::LeftButton);
    QFile stored(first);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QString expected = QString::fromUtf8(stored.readAll());
    // The text widget returns plain line feeds, so the CR LF pairs of the file are reduced before
    // the comparison.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVERIFY(Text_Form()->isVisible());
    QCOMPARE(Text_Form()->Text_Memo->toPlainText(), expected);

    // Built by hand and kept apart from the fixture's Window, so that both result windows are open
    // together. It gets no PDU octets: the document view needs only the result file.
    auto other = std::make_unique<TDecoderResult_Form>(Host.get());
    other->SetBusySettleMs(0);
    other->SetResultPath(second);
    other->show();
    QTest::mouseClick(ButtonOf(*Top_PanelOf(*other), "XML_TB"), Qt::LeftButton);
    QVERIFY(
        Text_Form()->Text_Memo->toPlainText().contains(QStringLiteral("UNIVERSAL_PRIMITIVE_NULL")));
    Text_Form()->hide();
}

// BeginBusy disables the window and raises the shared ViewerBusyFlag; EndBusy takes both back, but
// only after the settling time has passed.
void ResultWindowLifeTest::busyStateDisablesTheWindow() {
    Window = std::make_unique<TDecoderResult_Form>(Host.get());
    TDecoderResult_Form& window = *Window;
    window.SetBusySettleMs(50);
    window.BeginBusy();
    QVERIFY(window.TestState().Busy);
    QVERIFY(ViewerBusyFlag);
    QVERIFY(!window.isEnabled());
    QElapsedTimer timer;
    timer.start();
    window.EndBusy();
    // EndBusy itself waits the 50 ms out. The limit is 5 ms lower, to allow for the coarseness of
    // timers.
    QVERIFY(timer.elapsed() >= 45);
    QVERIFY(!window.TestState().Busy);
    QVERIFY(!ViewerBusyFlag);
    QVERIFY(window.isEnabled());

    // Cleared first, so that the check shows FormActivate setting the flag and not a value left
    // over.
    ViewerActivatedFlag = false;
    window.FormActivate();
    QVERIFY(ViewerActivatedFlag);
}

// The load's settling time runs while the window is already on the screen,
// and still before show returns.
void ResultWindowLifeTest::firstShowSettlesWithTheWindowOnTheScreen() {
    Window = std::make_unique<TDecoderResult_Form>(Host.get());
    TDecoderResult_Form& window = *Window;
    window.SetBusySettleMs(150);
    window.SetResultPath(WriteResult("3003020105"));
    window.SetInputHex("3003020105");
    bool onScreen = false;
    bool loaded = false;
    // Fires 50 ms into a settling time of 150 ms, and only if show() runs the event loop while it
    // waits. If it did not, both flags would still be false at the checks below. The lambda writes
    // to locals by reference, which holds because it runs before show() returns.
    QTimer::singleShot(50, &window, [&] {
        // The native window exists only once the widget is being shown, so the handle is tested
        // for null before it is asked.
        onScreen = window.windowHandle() && window.windowHandle()->isVisible();
        // At that moment the document is loaded and the window enabled again: the wait comes after
        // the load and does not block the window.
        loaded = window.TestState().DocumentLoaded && window.isEnabled();
    });
    QElapsedTimer timer;
    timer.start();
    window.show();
    QVERIFY(timer.elapsed() >= 145);
    QVERIFY(onScreen);
    QVERIFY(loaded);
    QVERIFY(!window.TestState().Busy);
}

// Two messages are told apart: a file that cannot be read as a result gets the first, well-formed
// XML with another root element the second.
void ResultWindowLifeTest::badFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("message");
    const QString notLoaded = QStringLiteral("Decoder Result could not be loaded !");
    const QString notAResult =
        QStringLiteral("The selected input file does not contain an ASN.1 Decoder result !");
    QTest::newRow("not XML") << QByteArray("this is no XML <<") << true << notLoaded;
    QTest::newRow("empty") << QByteArray() << true << notLoaded;
    // The length 5 is given because the first octet is zero: taken as a C string the content would
    // be empty and repeat the row before.
    QTest::newRow("binary garbage") << QByteArray("\x00\xFF\x10<\x80", 5) << true << notLoaded;
    QTest::newRow("truncated") << QByteArray("<ASN1_BER_DECODER><A pos=\"0.0\">") << true
                               << notLoaded;
    // The XML is well formed here; the load fails on the part of pos before the dot, "x".
    QTest::newRow("pos not an integer")
        << QByteArray("<ASN1_BER_DECODER><A pos=\"x.0\"/></ASN1_BER_DECODER>") << true << notLoaded;
    QTest::newRow("another root") << QByteArray("<OTHER><A pos=\"0.0\"/></OTHER>") << true
                                  << notAResult;
    QTest::newRow("missing") << QByteArray() << false << notLoaded;
}

// The message appears while the window is being opened. The window then closes itself through a
// timer, so it is still there when Open returns and its state can be checked.
void ResultWindowLifeTest::badFiles() {
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QFETCH(QString, message);
    const QString path = exists ? WriteFile(content) : Dir->filePath(QStringLiteral("none.XML"));
    TDecoderResult_Form& window = Open(path, "3003020105");
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QCOMPARE(Messages->Entries[0].Text, message);
    QVERIFY(ResultClose_TimerOf(window)->isActive());
    QCOMPARE(ResultClose_TimerOf(window)->interval(), 100);
    // Only the wrong root gets these checks: nothing counts as loaded, and the window is kept
    // beyond the right edge of the screen until it closes.
    if (message.startsWith(QStringLiteral("The selected"))) {
        QVERIFY(!window.TestState().DocumentLoaded);
        QVERIFY(!ButtonOf(*Top_PanelOf(window), "XML_TB")->isEnabled());
        QVERIFY(window.x() >= window.screen()->geometry().right());
    }
    // Waits for the 100 ms timer to close the window. The closing is reported once and brings no
    // second message.
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(Host->Closed, QList<int32_t>{2});
    QCOMPARE(Messages->Entries.size(), 1);
}

// Guards against work that grows with the nesting. Each 3080 opens a SEQUENCE of indefinite length
// and each 0000 closes one, so 400000 octets hold 100000 elements, each inside the one before.
void ResultWindowLifeTest::veryDeepDocument() {
    constexpr int depth = 100000;
    const QString hex = Repeat("3080", depth) + Repeat("0000", depth);
    TDecoderResult_Form& window = Open(WriteResult(hex), hex);
    QVERIFY(window.TestState().LoadSucceeded);
    // One row for each SEQUENCE; the end-of-contents octets get none.
    QCOMPARE(ModelOf(window)->rowCount(), depth);
    // Scrolling paints the rows on screen, not the rows above them.
    TResultTreeDelegate& delegate = *VSTOf(window)->Delegate();
    // Set to zero so that only the cells painted after the jump to the end are counted.
    delegate.ResetPaintedCells();
    VSTOf(window)->scrollToBottom();
    QVERIFY(!VSTOf(window)->viewport()->grab().isNull());
    // The 2 allows for rows partly visible at the top and the bottom. Painting may touch at most
    // these rows times the columns, however many rows lie above.
    const int rowsOnScreen =
        VSTOf(window)->viewport()->height() / ResultTreeGeometry::RowHeight + 2;
    QVERIFY(delegate.PaintedCells() > 0);
    QVERIFY(delegate.PaintedCells() <= rowsOnScreen * ResultColumnCount);
    // Collapsing leaves the outermost SEQUENCE alone, and expanding has to bring back all 100000
    // rows.
    QTest::mouseClick(ButtonOf(*Top_PanelOf(window), "Collapse_TB"), Qt::LeftButton);
    QCOMPARE(ModelOf(window)->rowCount(), 1);
    QTest::mouseClick(ButtonOf(*Top_PanelOf(window), "Expand_TB"), Qt::LeftButton);
    QCOMPARE(ModelOf(window)->rowCount(), depth);
    // The SEQUENCE at depth n starts at octet 2 * n, so octet 10001 is the length octet of the one
    // at depth 5000, and clicking it has to focus that row.
    ClickOctet(2 * 5000 + 1);
    QCOMPARE(
        ModelOf(window)->index(window.FocusedRow(), ColParameter).data(ResultDepthRole).toInt(),
        5000);
    QVERIFY(!VSTOf(window)->viewport()->grab().isNull());
    // Closing has to get through the deep document as well, and is reported once.
    window.close();
    QCOMPARE(Host->Closed, QList<int32_t>{2});
}

QTEST_MAIN(ResultWindowLifeTest)
#include "decresult_window_test.moc"
