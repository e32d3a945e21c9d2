// Opens the result window on large result documents made by the engine and
// reports, for each, the time and peak memory of pugixml's parse alone (the
// floor), the time until the tree, the grid and the value pane have first been
// painted, and how long selecting a row, clicking an octet and finding a text
// take to answer. The road measures the whole of one decoding as the user
// sees it: from Ctrl+Enter on the main window's memo to the result window's
// first paint, against its floor (the engine's decode into a file and a bare
// pugixml parse of that file), in time and in peak memory.
//
// Each measurement runs in a child process of its own, so that its peak
// resident size is its own. Run with QT_QPA_PLATFORM=offscreen or on a display.
#include "Asn1Ber.h"
#include "DataMemo.h"
#include "ElementPanes.h"
#include "ProcMemory.h"
#include "ResultFindBar.h"
#include "ResultModel.h"
#include "ResultTreeView.h"
#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "decresult.h"
#include "fr_HexGrid.h"
#include "fr_asn1.h"
#include "fr_main.h"
#include "platform.h"
#include "qdv_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <pugixml.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TCase {
    const char* Name;
    std::string Hex;
    std::string Path;
};

double Milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

std::string ReadSample(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string hex;
    for (char c : text.str())
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    return hex;
}

std::string Repeat(const std::string& piece, size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Writes the engine's document of hex to path; answers its size in octets.
size_t WriteDocument(const std::string& hex, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    size_t size = 0;
    Asn1Ber::DecodeAsn1Ber(hex, [&](std::string_view part) {
        out.write(part.data(), static_cast<std::streamsize>(part.size()));
        size += part.size();
    });
    return size;
}

// Runs body in a child process; answers the child's peak resident size in MB.
template <typename Body> double InChild(Body body) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        body();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ParseAlone(const TCase& item) {
    QElapsedTimer timer;
    timer.start();
    pugi::xml_document document;
    const bool ok = document.load_file(item.Path.c_str(), pugi::parse_default);
    std::printf("  parse alone      %9.1f ms%s\n", Milliseconds(timer), ok ? "" : " (failed)");
}

void TreeAlone(const TCase& item) {
    QElapsedTimer timer;
    timer.start();
    TResultTree tree;
    tree.LoadFile(item.Path, TResultTreeOptions{});
    const double loaded = Milliseconds(timer);
    TResultModel model;
    model.SetTree(&tree);
    model.ExpandAll();
    std::printf("  tree load alone  %9.1f ms, with the model expanded %.1f ms\n", loaded,
                Milliseconds(timer));
}

// Counts the paint events of the widgets watched and notes when each first came.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(const QElapsedTimer& clock) : Clock(clock) {}
    std::vector<QObject*> Watched;
    std::vector<double> FirstPaint;
    void Watch(QWidget* widget) {
        Watched.push_back(widget);
        FirstPaint.push_back(-1);
        widget->installEventFilter(this);
    }
    bool AllPainted() const {
        return std::all_of(FirstPaint.begin(), FirstPaint.end(), [](double t) { return t >= 0; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (size_t i = 0; i < Watched.size(); ++i)
                if (Watched[i] == watched && FirstPaint[i] < 0) FirstPaint[i] = Milliseconds(Clock);
        return false;
    }

private:
    const QElapsedTimer& Clock;
};

class THost : public TViewerHost {
public:
    void ResultWindowClosed(int32_t) override {}
    void AboutCommand(QWidget*) override {}
};

struct TTimes {
    double Median = 0;
    double Max = 0;
};

TTimes Summarise(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.back()};
}

void OpenWindow(const TCase& item) {
    int argc = 1;
    char name[] = "bench_viewerwindow";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    THost host;
    QElapsedTimer clock;
    TPaintWatch watch(clock);
    clock.start();
    TDecoderResult_Form window(&host);
    window.BusySettleMs = 0;
    window.ResultPath = QString::fromStdString(item.Path);
    window.InputHex = item.Hex;
    watch.Watch(window.VST->viewport());
    watch.Watch(window.HexGrid_Frame->HexGrid->viewport());
    watch.Watch(window.Text_Panel->Value_Memo->viewport());
    window.show();
    const double loaded = Milliseconds(clock);
    while (!watch.AllPainted() && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("  window load      %9.1f ms (shown), first paint: tree %.1f, grid %.1f, "
                "value %.1f ms; %d rows\n",
                loaded, watch.FirstPaint[0], watch.FirstPaint[1], watch.FirstPaint[2],
                window.Model->rowCount());

    // Row selection with the Down key, the way a user walks the tree.
    std::vector<double> keys;
    const int rows = window.Model->rowCount();
    window.VST->setFocus();
    for (int i = 0; i < 21 && rows > 2; ++i) {
        window.VST->FocusRow(rows / 2 + i * 7 - 1);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(window.VST, Qt::Key_Down);
        QApplication::processEvents();
        keys.push_back(Milliseconds(timer));
    }
    if (!keys.empty()) {
        const TTimes times = Summarise(keys);
        std::printf("  row select       %9.2f ms median, %.2f ms max (Down key, repaint)\n",
                    times.Median, times.Max);
    }

    // Octet clicks as the grid reports them, near the start, the middle and the end.
    const int64_t octets = static_cast<int64_t>(item.Hex.size() / 2);
    for (const double at : {0.001, 0.5, 0.999}) {
        std::vector<double> clicks;
        for (int i = 0; i < 11; ++i) {
            const int64_t offset = static_cast<int64_t>(static_cast<double>(octets) * at) + i;
            QElapsedTimer timer;
            timer.start();
            SendHexGridMsg(QPointer<QObject>(&window), hgPosition, offset);
            QApplication::processEvents();
            clicks.push_back(Milliseconds(timer));
        }
        const TTimes times = Summarise(clicks);
        QElapsedTimer search;
        search.start();
        window.Model->SelectElementAtByte(static_cast<uint32_t>(static_cast<double>(octets) * at));
        std::printf("  octet click %3.0f%% %9.2f ms median, %.2f ms max; the model's search "
                    "alone %.2f ms\n",
                    at * 100, times.Median, times.Max, Milliseconds(search));
    }

    // Find: the text typed (search of the document and selection of the
    // first hit), then Shift+F3 to the last hit, whose rows may need making.
    window.FindBar->ShowFindBar();
    for (const char* text : {"OBJECT_ID", "SEQUENCE", "no such text"}) {
        QElapsedTimer typed;
        typed.start();
        window.FindBar->Find_Edit->setText(QString::fromLatin1(text));
        QApplication::processEvents();
        const double first = Milliseconds(typed);
        QElapsedTimer last;
        last.start();
        window.FindBar->FindStep(-1);
        QApplication::processEvents();
        std::printf("  find %-14s %7.1f ms to the first of %zu hits, %.1f ms to the last\n", text,
                    first, window.FindBar->FindHits.size(), Milliseconds(last));
    }

    QElapsedTimer closing;
    closing.start();
    window.close();
    std::printf("  close            %9.1f ms\n", Milliseconds(closing));
}

double ResidentMB() {
    return static_cast<double>(StatusBytes("VmRSS")) / 1048576.0;
}

// The resident size before a result window, while it is open, after it is
// deleted, and after ReturnFreeMemory: what the main window gives back.
void MemoryAfterClose(const TCase& item) {
    int argc = 1;
    char name[] = "bench_viewerwindow";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    THost host;
    QWidget placeholder; // Qt's own share, as the main window has it
    placeholder.show();
    QApplication::processEvents();
    const double before = ResidentMB();
    QElapsedTimer clock;
    TPaintWatch watch(clock);
    clock.start();
    auto* window = new TDecoderResult_Form(&host);
    window->BusySettleMs = 0;
    window->ResultPath = QString::fromStdString(item.Path);
    window->InputHex = item.Hex;
    watch.Watch(window->VST->viewport());
    window->show();
    while (!watch.AllPainted() && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double open = ResidentMB();
    window->close();
    delete window;
    QApplication::processEvents();
    const double deleted = ResidentMB();
    QElapsedTimer trim;
    trim.start();
    ReturnFreeMemory();
    const double trimTime = Milliseconds(trim);
    std::printf("  resident MB      %.1f before, %.1f open, %.1f deleted, %.1f returned "
                "(%.1f ms)\n",
                before, open, deleted, ResidentMB(), trimTime);
}

// The peak of a process that only shows an empty window: Qt's own share of the
// window's peak.
void EmptyWindow() {
    int argc = 1;
    char name[] = "bench_viewerwindow";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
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
    if (std::FILE* out = std::fopen("/tmp/bench_viewerwindow_floor.ms", "w")) {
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
        const QObject* parts[3] = {window->VST->viewport(),
                                   window->HexGrid_Frame->HexGrid->viewport(),
                                   window->Text_Panel->Value_Memo->viewport()};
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
    char name[] = "bench_viewerwindow";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("appdata", home.path().toLocal8Bit());
    InitFolders();
    TQDV_MainForm form; // reads the settings
    AppSettings.MaxPDULength = static_cast<int32_t>(memo.size());
    form.show();
    QApplication::processEvents();
    TASN1_Frame* frame = form.Main_Frame->ASN1_Frame;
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
    if (std::FILE* out = std::fopen("/tmp/bench_viewerwindow_road.ms", "w")) {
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
    const double floorMs = ReadNumber("/tmp/bench_viewerwindow_floor.ms");
    const double roadPeak = InChild([&] { Road(memo); });
    const double roadMs = ReadNumber("/tmp/bench_viewerwindow_road.ms");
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
        std::fprintf(stderr, "usage: bench_viewerwindow [certificate.hex] [CASE...]\n");
        return 1;
    }
    std::vector<TCase> cases = {
        {"certs", Repeat(certificate, 4000), "/tmp/bench_viewerwindow_certs.XML"},
        {"flat", Repeat("020105", 1000000), "/tmp/bench_viewerwindow_flat.XML"},
        {"deep", Repeat("3080", 100000) + Repeat("0000", 100000),
         "/tmp/bench_viewerwindow_deep.XML"},
    };
    // The road of one decoding, on PDUs of about 4 MB.
    std::vector<TCase> roads = {
        {"road-certs", Repeat(certificate, 9000), "/tmp/bench_viewerwindow_road_certs.XML"},
        {"road-flat", Repeat("020105", 1200000), "/tmp/bench_viewerwindow_road_flat.XML"},
    };
    std::printf("empty window peak  %9.1f MB\n", InChild([] { EmptyWindow(); }));
    for (TCase& item : cases) {
        bool wanted = argc <= 2;
        for (int i = 2; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], item.Name) == 0;
        if (!wanted) continue;
        const size_t size = WriteDocument(item.Hex, item.Path);
        std::printf("%s: %zu octets of PDU, %.1f MB of XML\n", item.Name, item.Hex.size() / 2,
                    static_cast<double>(size) / 1e6);
        const double parsePeak = InChild([&] { ParseAlone(item); });
        std::printf("  parse peak       %9.1f MB\n", parsePeak);
        const double treePeak = InChild([&] { TreeAlone(item); });
        std::printf("  tree peak        %9.1f MB\n", treePeak);
        const double windowPeak = InChild([&] { OpenWindow(item); });
        std::printf("  window peak      %9.1f MB (%.2fx the file)\n", windowPeak,
                    windowPeak / (static_cast<double>(size) / 1048576.0));
        InChild([&] { MemoryAfterClose(item); });
        std::remove(item.Path.c_str());
    }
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
