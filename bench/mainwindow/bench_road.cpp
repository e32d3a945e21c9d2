// The road of one decoding as the user sees it: from Ctrl+Enter on the main
// window's memo to the result window's first paint of its tree, grid and value
// pane, against its floor (the engine's decode into a file and a bare pugixml
// parse of that file), in time and in peak memory, on PDUs of about 4 MB.
//
// Each measurement runs in a child process of its own, so that its peak
// resident size is its own. Run with QT_QPA_PLATFORM=offscreen or on a display.
#include "DataMemo.h"
#include "ElementPanes.h"
#include "MainFormParts.h"
#include "ResultTreeView.h"
#include "ResultWindowParts.h"
#include "WindowBench.h"
#include "appconfig.h"
#include "appfolders.h"
#include "decresult.h"
#include "fr_HexGrid.h"
#include "fr_asn1.h"
#include "fr_main.h"
#include "qdv_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace WindowBench;

// The grid's view, found by its name as a user's click finds it.
THexGridView* GridView(const THexGrid_Frame& grid) {
    return grid.findChild<THexGridView*>(QStringLiteral("HexGrid"));
}

// The floor of the road: the engine's decode of the memo's text into a file,
// then a bare parse of that file.
void RoadFloor(const TCase& item, const std::string& memo) {
    QElapsedTimer timer;
    timer.start();
    WriteDocument(memo, item.Path);
    const double decoded = Milliseconds(timer);
    pugi::xml_document document;
    document.load_file(item.Path.c_str(), pugi::parse_default);
    const double total = Milliseconds(timer);
    std::printf("  road floor       %9.1f ms (decode to the file %.1f ms + parse)\n", total,
                decoded);
    if (std::FILE* out = std::fopen("/tmp/bench_road_floor.ms", "w")) {
        std::fprintf(out, "%f\n", total);
        std::fclose(out);
    }
}

// Notes the first paint of any result window's tree, grid and value pane.
class TRoadWatch : public QObject {
public:
    explicit TRoadWatch(const QElapsedTimer& clock) : Clock(clock) {}
    double FirstPaint[3] = {-1, -1, -1};
    bool AllPainted() const {
        return FirstPaint[0] >= 0 && FirstPaint[1] >= 0 && FirstPaint[2] >= 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* window = qobject_cast<TDecoderResult_Form*>(static_cast<QWidget*>(watched)->window());
        if (!window) return false;
        const QObject* parts[3] = {VSTOf(*window)->viewport(),
                                   GridView(*HexGrid_FrameOf(*window))->viewport(),
                                   Value_MemoOf(*Text_PanelOf(*window))->viewport()};
        for (int i = 0; i < 3; ++i)
            if (parts[i] == watched && FirstPaint[i] < 0) FirstPaint[i] = Milliseconds(Clock);
        return false;
    }

private:
    const QElapsedTimer& Clock;
};

// Ctrl+Enter on the main window's memo, as the user decodes, to the painted
// result window, with the window's own settle time.
void Road(const std::string& memo) {
    int argc = 1;
    char name[] = "bench_road";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("appdata", home.path().toLocal8Bit());
    InitFolders();
    TQDV_MainForm form; // reads the settings
    AppSettings.MaxPDULength = static_cast<int32_t>(memo.size());
    form.show();
    QApplication::processEvents();
    TASN1_Frame* frame = Main_FrameOf(form)->ASN1_Frame;
    frame->Data_Memo->SetText(QString::fromStdString(memo));
    QApplication::processEvents();
    QElapsedTimer clock;
    TRoadWatch watch(clock);
    app.installEventFilter(&watch);
    clock.start();
    QTest::keyClick(frame->Data_Memo, Qt::Key_Return, Qt::ControlModifier);
    const double returned = Milliseconds(clock);
    while (!watch.AllPainted() && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double painted =
        *std::max_element(std::begin(watch.FirstPaint), std::end(watch.FirstPaint));
    std::printf("  road             %9.1f ms to the painted window (tree %.1f, grid %.1f, value "
                "%.1f ms; the key press returned after %.1f ms)\n",
                painted, watch.FirstPaint[0], watch.FirstPaint[1], watch.FirstPaint[2], returned);
    std::fflush(stdout);
    if (std::FILE* out = std::fopen("/tmp/bench_road_road.ms", "w")) {
        std::fprintf(out, "%f\n", painted);
        std::fclose(out);
    }
    form.CloseAllResultWindows();
}

double ReadNumber(const char* path) {
    double value = 0;
    if (std::FILE* in = std::fopen(path, "r")) {
        if (std::fscanf(in, "%lf", &value) != 1) value = 0;
        std::fclose(in);
    }
    std::remove(path);
    return value;
}

// The memo as Open fills it: 32 hex digits a line.
std::string MemoLines(const std::string& hex) {
    std::string memo;
    memo.reserve(hex.size() + hex.size() / 16 + 2);
    for (size_t i = 0; i < hex.size(); i += 32) {
        memo.append(hex, i, 32);
        memo += '\n';
    }
    return memo;
}

// Times the road and its floor and prints their ratios.
void RoadCase(const TCase& item) {
    const std::string memo = MemoLines(item.Hex);
    const double floorPeak = InChild([&] { RoadFloor(item, memo); });
    const double floorMs = ReadNumber("/tmp/bench_road_floor.ms");
    const double roadPeak = InChild([&] { Road(memo); });
    const double roadMs = ReadNumber("/tmp/bench_road_road.ms");
    std::printf("  road ratio       %9.2fx the floor's time (%.1f / %.1f ms), peak %.1f MB = "
                "%.2fx the floor's %.1f MB\n",
                floorMs > 0 ? roadMs / floorMs : 0.0, roadMs, floorMs, roadPeak,
                floorPeak > 0 ? roadPeak / floorPeak : 0.0, floorPeak);
}

} // namespace

int main(int argc, char** argv) {
    const char* sample = argc > 1 ? argv[1] : "samples/certificate.hex";
    const std::string certificate = ReadSample(sample);
    if (certificate.empty()) {
        std::fprintf(stderr, "usage: bench_road [certificate.hex] [CASE...]\n");
        return 1;
    }
    std::vector<TCase> roads = {
        {"road-certs", Repeat(certificate, 9000), "/tmp/bench_road_certs.XML"},
        {"road-flat", Repeat("020105", 1200000), "/tmp/bench_road_flat.XML"},
    };
    for (TCase& item : roads) {
        bool wanted = argc <= 2;
        for (int i = 2; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], item.Name) == 0;
        if (!wanted) continue;
        std::printf("%s: %zu octets of PDU\n", item.Name, item.Hex.size() / 2);
        RoadCase(item);
        std::remove(item.Path.c_str());
    }
    return 0;
}
