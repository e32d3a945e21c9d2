// Times Configure (the load) plus one full paint of the hex grid frame for 64 KB and 4 MB of
// data, next to a plain copy of the same digit text, and counts the cells drawn
// by the full paint and by a scroll of one row. Then times the grid logic alone
// on 4 MB: cleaning typed text (blanks between the octets, an odd digit count)
// and the ASCII cells of every row, the two places that read digits.
#include "fr_HexGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

std::string MakeHex(size_t bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex(bytes * 2, '0');
    for (size_t i = 0; i < bytes; ++i) {
        const unsigned value = static_cast<unsigned>((i * 2654435761u) >> 24) & 0xFF;
        hex[2 * i] = digits[value >> 4];
        hex[2 * i + 1] = digits[value & 15];
    }
    return hex;
}

void WaitExposed(QWidget& widget) {
    QElapsedTimer timer;
    timer.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

THexGridView* GridView(const THexGrid_Frame& grid) {
    return grid.findChild<THexGridView*>(QStringLiteral("HexGrid"));
}

double Milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Run(const char* name, size_t bytes) {
    const std::string hex = MakeHex(bytes);

    QElapsedTimer timer;
    timer.start();
    std::string copy = hex;
    const double copyMs = Milliseconds(timer);
    volatile char sink = copy[copy.size() / 2]; // keeps the copy from being optimised away
    (void)sink;

    THexGrid_Frame grid;
    grid.resize(640, 480);
    grid.show();
    WaitExposed(grid);
    THexGridSetup setup;
    setup.Hex = hex;
    setup.BytesPerRow = 16;
    setup.ShowAscii = true;
    setup.Highlight = true;
    setup.Selection = true;

    timer.restart();
    grid.Configure(std::move(setup));
    const double loadMs = Milliseconds(timer);
    QApplication::processEvents(); // lays out the grid that the load made visible
    GridView(grid)->DrawnCells = 0;
    timer.restart();
    GridView(grid)->viewport()->repaint();
    const double paintMs = Milliseconds(timer);
    const int64_t paintedCells = GridView(grid)->DrawnCells;

    GridView(grid)->DrawnCells = 0;
    GridView(grid)->verticalScrollBar()->setValue(GridView(grid)->verticalScrollBar()->value() + 1);
    QApplication::processEvents();
    const int64_t scrolledCells = GridView(grid)->DrawnCells;

    std::printf("%-6s copy %8.3f ms | Configure %8.3f ms | full paint %8.3f ms, %lld cells | "
                "one-row scroll %lld cells | %d rows\n",
                name, copyMs, loadMs, paintMs, static_cast<long long>(paintedCells),
                static_cast<long long>(scrolledCells), grid.Logic().RowCount());
}

// The logic's timings are the best of five runs, as the machine may be busy.
void RunLogic(size_t bytes) {
    const std::string hex = MakeHex(bytes);
    std::string typed = "F";
    typed.reserve(hex.size() * 3 / 2 + 1);
    for (size_t i = 0; i < hex.size(); i += 2) {
        typed.append(hex, i, 2);
        typed += ' ';
    }

    double cleanMs = 1e9;
    double asciiMs = 1e9;
    size_t chars = 0;
    int32_t rows = 0;
    for (int run = 0; run < 5; ++run) {
        THexGridLogic logic;
        logic.HexData = typed;
        QElapsedTimer timer;
        timer.start();
        logic.CleanHexData();
        cleanMs = std::min(cleanMs, Milliseconds(timer));

        logic.ShowAscii = true;
        logic.SetBytesPerRow(16);
        const int32_t asciiCol = logic.ColCount() - 1;
        rows = logic.RowCount() - 1;
        chars = 0;
        timer.restart();
        for (int32_t row = 1; row <= rows; ++row)
            chars += logic.CellTextAt(asciiCol, row).size();
        asciiMs = std::min(asciiMs, Milliseconds(timer));
    }
    std::printf("logic  clean %zu typed chars %8.3f ms | ASCII cells of %d rows %8.3f ms "
                "(%zu chars)\n",
                typed.size(), cleanMs, rows, asciiMs, chars);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Run("64 KB", 64 * 1024);
    Run("4 MB", 4 * 1024 * 1024);
    RunLogic(4 * 1024 * 1024);
    return 0;
}
