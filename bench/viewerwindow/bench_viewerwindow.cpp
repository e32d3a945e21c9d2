// Opens the result window on large result documents made by the engine and
// reports, for each, the time and peak memory of pugixml's parse alone (the
// floor), the time until the tree, the grid and the value pane have first been
// painted, and how long selecting a row, clicking an octet and finding a text
// take to answer. bench/mainwindow/bench_road measures the whole road of one decoding,
// from the main window's Decode key to the painted result window.
//
// Each measurement runs in a child process of its own, so that its peak
// resident size is its own. Run with QT_QPA_PLATFORM=offscreen or on a display.
#include "Asn1Ber.h"
#include "ElementPanes.h"
#include "ProcMemory.h"
#include "ResultFindBar.h"
#include "ResultModel.h"
#include "ResultTreeView.h"
#include "ResultWindowParts.h"
#include "WindowBench.h"
#include "appstate.h"
#include "decresult.h"
#include "fr_HexGrid.h"
#include "platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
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

using namespace WindowBench;

// The grid's view, found by its name as a user's click finds it.
THexGridView* GridView(const THexGrid_Frame& grid) {
    return grid.findChild<THexGridView*>(QStringLiteral("HexGrid"));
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
    window.SetBusySettleMs(0);
    window.SetResultPath(QString::fromStdString(item.Path));
    window.SetInputHex(item.Hex);
    watch.Watch(VSTOf(window)->viewport());
    watch.Watch(GridView(*HexGrid_FrameOf(window))->viewport());
    watch.Watch(Value_MemoOf(*Text_PanelOf(window))->viewport());
    window.show();
    const double loaded = Milliseconds(clock);
    while (!watch.AllPainted() && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("  window load      %9.1f ms (shown), first paint: tree %.1f, grid %.1f, "
                "value %.1f ms; %d rows\n",
                loaded, watch.FirstPaint[0], watch.FirstPaint[1], watch.FirstPaint[2],
                ModelOf(window)->rowCount());

    // Row selection with the Down key, the way a user walks the tree.
    std::vector<double> keys;
    TResultTreeView* tree = VSTOf(window);
    const int rows = ModelOf(window)->rowCount();
    tree->setFocus();
    for (int i = 0; i < 21 && rows > 2; ++i) {
        tree->FocusRow(rows / 2 + i * 7 - 1);
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(tree, Qt::Key_Down);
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
    THexGrid_Frame* grid = HexGrid_FrameOf(window);
    for (const double at : {0.001, 0.5, 0.999}) {
        std::vector<double> clicks;
        for (int i = 0; i < 11; ++i) {
            const int64_t offset = static_cast<int64_t>(static_cast<double>(octets) * at) + i;
            QElapsedTimer timer;
            timer.start();
            emit grid->OctetChosen(offset);
            QApplication::processEvents();
            clicks.push_back(Milliseconds(timer));
        }
        const TTimes times = Summarise(clicks);
        TResultModel* model = ModelOf(window);
        QElapsedTimer search;
        search.start();
        model->SelectElementAtByte(static_cast<uint32_t>(static_cast<double>(octets) * at));
        std::printf("  octet click %3.0f%% %9.2f ms median, %.2f ms max; the model's search "
                    "alone %.2f ms\n",
                    at * 100, times.Median, times.Max, Milliseconds(search));
    }

    // Find: the text typed (search of the document and selection of the
    // first hit), then Shift+F3 to the last hit, whose rows may need making.
    TResultFindBar* findBar = FindBarOf(window);
    findBar->ShowFindBar();
    for (const char* text : {"OBJECT_ID", "SEQUENCE", "no such text"}) {
        QElapsedTimer typed;
        typed.start();
        Find_EditOf(*findBar)->setText(QString::fromLatin1(text));
        QApplication::processEvents();
        const double first = Milliseconds(typed);
        QElapsedTimer last;
        last.start();
        findBar->FindStep(-1);
        QApplication::processEvents();
        std::printf("  find %-14s %7.1f ms to the first of %zu hits, %.1f ms to the last\n", text,
                    first, findBar->Hits().size(), Milliseconds(last));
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
    window->SetBusySettleMs(0);
    window->SetResultPath(QString::fromStdString(item.Path));
    window->SetInputHex(item.Hex);
    watch.Watch(VSTOf(*window)->viewport());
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
    return 0;
}
