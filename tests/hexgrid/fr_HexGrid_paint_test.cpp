// What the hex grid frame paints: its status bar, the rows drawn on a
// scroll, and every colour as it reaches the screen.
#include "HexGridOwner.h"

class HexGridPaintTest : public QObject, public THexGridFixture {
    Q_OBJECT
private slots:
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void statusBarShowsCursorByte();
    void statusBarPanelsFitTheirText();
    void scrollingPaintsOnlyNewRows();
    void everyColourAsPainted_data();
    void everyColourAsPainted();
};

void HexGridPaintTest::statusBarShowsCursorByte() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load("2D7F", 16);
    const QStringList first{" 2D", " 045", " 0010.1101", " -"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(GridStatusBar(grid)->PanelText(2 * i + 1), first[i]);
    QTest::keyClick(GridView(grid), Qt::Key_Right);
    QCOMPARE(GridStatusBar(grid)->PanelText(7), QStringLiteral(" \x7f"));
    QTest::keyClick(GridView(grid), Qt::Key_Right); // an empty cell after the data
    QCOMPARE(GridStatusBar(grid)->PanelText(1), QString());
    QCOMPARE(GridStatusBar(grid)->PanelText(9), QString());

    Owner->Load("", 16); // no data cell: the status keeps its values
    QCOMPARE(GridStatusBar(grid)->PanelText(1), QString());
    Owner->Load("41", 16);
    QCOMPARE(GridStatusBar(grid)->PanelText(1), QString()); // the cursor kept its column
    QTest::keyClick(GridView(grid), Qt::Key_Home);
    QCOMPARE(GridStatusBar(grid)->PanelText(1), QStringLiteral(" 41"));
    Owner->Load("", 16);
    QCOMPARE(GridStatusBar(grid)->PanelText(1), QStringLiteral(" 41"));
}

// Every panel holds its text whole in the status bar's font (the default
// user-interface font at 8 points), for each byte value and for long lengths,
// and is at least as wide as the layout asks. A tab draws nothing that could be
// cut, so it is measured as a blank.
void HexGridPaintTest::statusBarPanelsFitTheirText() {
    THexGrid_Frame& grid = *Owner->Grid;
    THexStatusBar& bar = *GridStatusBar(grid);
    Owner->Load(Bytes(256) + Bytes(200000), 16);
    QFont font = QApplication::font();
    font.setPointSize(8);
    const QFontMetrics metrics(font);
    const int minWidths[] = {30, 30, 33, 35, 28, 65, 45, 20, 30, 50, 50};
    QStringList faults;
    const auto check = [&] {
        for (int i = 0; i < THexStatusBar::PanelCount; ++i) {
            const int bevel = THexStatusBar::IsValuePanel(i) ? 2 : 0;
            const QRect rect = bar.PanelRect(i);
            if (rect.width() + bevel < minWidths[i] ||
                metrics.horizontalAdvance(bar.PanelText(i).replace(u'\t', u' ')) + 1 >
                    rect.width() ||
                (i > 0 && rect.left() <= bar.PanelRect(i - 1).right()))
                faults << QStringLiteral("panel %1 \"%2\"").arg(i).arg(bar.PanelText(i));
        }
    };
    const QList<QRect> before = {bar.PanelRect(1), bar.PanelRect(9)};
    for (int byte = 0; byte < 256; ++byte) {
        Owner->Send(HexGridPositionWParam(true), byte);
        Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(1, 88888));
        check();
    }
    QCOMPARE((QList<QRect>{bar.PanelRect(1), bar.PanelRect(9)}), before); // the panels stay put
    Owner->Send(HexGridHighlightWParam(1), HexGridHighlightLParam(4, 188888));
    QCOMPARE(bar.PanelText(9), QStringLiteral(" 188888"));
    check();
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 5).join(QStringLiteral(", "))));
}

// After a scroll by one row only the row that comes into view is drawn.
void HexGridPaintTest::scrollingPaintsOnlyNewRows() {
    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(64 * 1024), 16);
    QApplication::processEvents();
    QWidget* area = GridView(grid)->viewport();
    GridView(grid)->DrawnCells = 0;
    area->repaint();
    const int64_t fullPaint = GridView(grid)->DrawnCells;
    const int visibleRows = area->height() / THexGridLogic::RowHeight + 1;
    QVERIFY(fullPaint <= int64_t(visibleRows) * grid.Logic().ColCount());

    GridView(grid)->DrawnCells = 0;
    GridView(grid)->verticalScrollBar()->setValue(GridView(grid)->verticalScrollBar()->value() + 1);
    QApplication::processEvents();
    QVERIFY(GridView(grid)->DrawnCells > 0);
    QVERIFY2(GridView(grid)->DrawnCells <= 3 * grid.Logic().ColCount(),
             qPrintable(QStringLiteral("%1 cells drawn").arg(GridView(grid)->DrawnCells)));
}

// Every colour the grid paints, as RGB values: each row names its constant,
// how to bring the colour onto the screen (scene, highlight flags), the cell
// and where in it to look (spot).
// Scenes: "highlight" puts the cursor on byte 10 and colours bytes 10..14 in
// three segments (identifier 2, length 1, content 2) with the flags' content
// colour; "display only" is the input frame's grid with its cursor on byte 0;
// "range" marks byte 5 with the right mouse button; "tail" marks the octets
// from 20 on as not decoded. Spots: "fill" inside the cell, "frame" its top
// left pixel, "text" the colour of its text, "top" and "right" its header
// border, "line" the grid line right of it, "panel" and "label" the status
// bar panel numbered by the cell's column (its fill, its text).
void HexGridPaintTest::everyColourAsPainted_data() {
    QTest::addColumn<QColor>("rgb");
    QTest::addColumn<THexColor>("constant");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("spot");

    using namespace HexGridColors;
    const QString highlight = QStringLiteral("highlight");
    const QString fill = QStringLiteral("fill");
    QTest::newRow("first segment")
        << QColor(166, 202, 240) << FirstSegment << highlight << 0 << QPoint(12, 1) << fill;
    QTest::newRow("second segment")
        << QColor(192, 220, 192) << SecondSegment << highlight << 0 << QPoint(13, 1) << fill;
    QTest::newRow("content: gray") << QColor(224, 224, 224) << GrayContent << highlight
                                   << int(hgGrayContent) << QPoint(14, 1) << fill;
    QTest::newRow("content: white") << QColor(255, 255, 255) << WhiteContent << highlight
                                    << int(hgWhiteContent) << QPoint(14, 1) << fill;
    QTest::newRow("content: olive") << QColor(204, 204, 0) << OliveContent << highlight
                                    << int(hgOliveContent) << QPoint(14, 1) << fill;
    QTest::newRow("content: pink")
        << QColor(255, 185, 185) << PinkContent << highlight << 0 << QPoint(15, 1) << fill;
    QTest::newRow("highlighted text")
        << QColor(0, 0, 0) << Black << highlight << 0 << QPoint(15, 1) << QStringLiteral("text");
    QTest::newRow("cursor frame") << QColor(0, 0, 128) << Navy << highlight << 0 << QPoint(11, 1)
                                  << QStringLiteral("frame");
    QTest::newRow("right-click range")
        << QColor(128, 0, 0) << Range << QStringLiteral("range") << 0 << QPoint(6, 1) << fill;
    QTest::newRow("right-click range text")
        << QColor(255, 255, 255) << White << QStringLiteral("range") << 0 << QPoint(6, 1)
        << QStringLiteral("text");
    const QString displayOnly = QStringLiteral("display only");
    QTest::newRow("cursor without highlight")
        << QColor(0, 0, 128) << Navy << displayOnly << 0 << QPoint(1, 1) << fill;
    QTest::newRow("cursor text without highlight") << QColor(255, 255, 0) << Yellow << displayOnly
                                                   << 0 << QPoint(1, 1) << QStringLiteral("text");
    QTest::newRow("header text") << QColor(0, 0, 128) << Navy << displayOnly << 0 << QPoint(0, 2)
                                 << QStringLiteral("text");
    QTest::newRow("header border: top") << QColor(255, 255, 255) << White << displayOnly << 0
                                        << QPoint(0, 2) << QStringLiteral("top");
    QTest::newRow("header border: right") << QColor(128, 128, 128) << HeaderShadow << displayOnly
                                          << 0 << QPoint(0, 2) << QStringLiteral("right");
    QTest::newRow("status value panel") << QColor(255, 251, 240) << ValuePanel << displayOnly << 0
                                        << QPoint(3, 0) << QStringLiteral("panel");
    QTest::newRow("status label text")
        << QColor(0, 0, 128) << Navy << displayOnly << 0 << QPoint(0, 0) << QStringLiteral("label");
    // Colours of this program's own: grid lines and octets that were not decoded.
    QTest::newRow("grid line") << QColor(192, 192, 192) << Silver << displayOnly << 0
                               << QPoint(3, 2) << QStringLiteral("line");
    QTest::newRow("not decoded") << QColor(255, 170, 90) << Tail << QStringLiteral("tail") << 0
                                 << QPoint(5, 2) << fill;
}

void HexGridPaintTest::everyColourAsPainted() {
    QFETCH(QColor, rgb);
    QFETCH(THexColor, constant);
    QFETCH(QString, scene);
    QFETCH(int, flags);
    QFETCH(QPoint, cell);
    QFETCH(QString, spot);

    QCOMPARE(Rgb(constant), rgb);

    THexGrid_Frame& grid = *Owner->Grid;
    Owner->Load(Bytes(40), 16, scene != QStringLiteral("display only"));
    if (scene == QStringLiteral("highlight")) {
        Owner->Send(HexGridPositionWParam(true), 10);
        Owner->Send(HexGridHighlightWParam(static_cast<uint16_t>(flags | 2)),
                    HexGridHighlightLParam(1, 5));
    } else if (scene == QStringLiteral("range")) {
        QTest::mouseClick(GridView(grid)->viewport(), Qt::RightButton, {},
                          CellPoint(grid, cell.x(), cell.y()));
    } else if (scene == QStringLiteral("tail")) {
        grid.SetTailStart(20);
    }

    if (spot == QStringLiteral("panel") || spot == QStringLiteral("label")) {
        const QImage image = GridStatusBar(grid)->grab().toImage();
        const QRect rect = GridStatusBar(grid)->PanelRect(cell.x());
        if (spot == QStringLiteral("panel"))
            QCOMPARE(image.pixelColor(rect.right() - 1, rect.bottom() - 1), rgb);
        else
            QVERIFY(DrawnInColour(image, rect, rgb));
        return;
    }
    const QImage image = GridView(grid)->viewport()->grab().toImage();
    const QRect rect = GridView(grid)->CellRect(cell.x(), cell.y());
    if (spot == QStringLiteral("fill"))
        QCOMPARE(image.pixelColor(rect.left() + 2, rect.center().y()), rgb);
    else if (spot == QStringLiteral("frame"))
        QCOMPARE(image.pixelColor(rect.topLeft()), rgb);
    else if (spot == QStringLiteral("top"))
        QCOMPARE(image.pixelColor(rect.center().x(), rect.top()), rgb);
    else if (spot == QStringLiteral("right"))
        QCOMPARE(image.pixelColor(rect.right(), rect.center().y()), rgb);
    else if (spot == QStringLiteral("line"))
        QCOMPARE(image.pixelColor(rect.right() + 1, rect.center().y()), rgb);
    else
        QVERIFY(DrawnInColour(image, rect.adjusted(1, 1, -1, -1), rgb));
}

QTEST_MAIN(HexGridPaintTest)
#include "fr_HexGrid_paint_test.moc"
