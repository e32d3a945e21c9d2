// Times loading large result documents into the viewer's row tree and item
// model, next to pugixml's parse of the same file alone, and reports the peak
// memory of each against the file size.
//
// Cases (documents made with the engine, written to a temporary folder):
//   certs  samples/certificate.hex repeated 4,000 times: about 250,000 elements
//          in 4,000 top-level elements
//   flat   1,000,000 top-level INTEGER, BOOLEAN and NULL elements
//   deep   100,000 nested indefinite-length SEQUENCEs
// Each load is timed with the rows of BER inside OCTET STRINGs and BIT STRINGs
// (the default) and without them; for certs also expanding every row of one
// certificate.
// Each measurement runs in a child process of its own, so its peak resident size
// (VmHWM, reset through /proc/self/clear_refs) is its own; the best of --reps
// runs (by CPU time) is shown.
//
//   bench_viewer [--reps N] [--keep DIR] [CASE...]
#include "Asn1Ber.h"
#include "GenRout.h"
#include "OpenSslOidNames.h"
#include "ResultModel.h"
#include "ResultTree.h"

#include <QCoreApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <malloc.h>
#include <string>
#include <time.h>
#include <vector>

#include "ProcMemory.h"

namespace {

namespace fs = std::filesystem;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of the process (user + system): the build machine is shared, so wall
// time mostly shows other people's load.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// ---- Documents ----

std::string ReadSample() {
    std::ifstream f(SAMPLES_DIR "/certificate.hex", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return text;
}

std::string CaseHex(const std::string& name) {
    std::string hex;
    if (name == "certs") {
        const std::string cert = ReadSample();
        for (int i = 0; i < 4000; ++i)
            hex += cert;
    } else if (name == "flat") {
        const char* items[] = {"020105", "0101FF", "0500"};
        for (int i = 0; i < 1000000; ++i)
            hex += items[i % 3];
    } else if (name == "deep") {
        for (int i = 0; i < 100000; ++i)
            hex += "3080";
        for (int i = 0; i < 100000; ++i)
            hex += "0000";
    }
    return hex;
}

// The document, and beside it the PDU's clean hex digits (NAME.hex) for the readings.
bool WriteDocument(const std::string& name, const fs::path& path) {
    const std::string hex = CaseHex(name);
    if (hex.empty()) return false;
    std::ofstream(fs::path(path).replace_extension(".hex"), std::ios::binary)
        << GenRout::NormalizeHex(hex, true);
    std::ofstream out(path, std::ios::binary);
    const bool ok = Asn1Ber::DecodeAsn1Ber(hex, [&out](std::string_view part) {
        out.write(part.data(), std::streamsize(part.size()));
    });
    return ok && bool(out);
}

// ---- Measurements, each in a child ----

struct TSample {
    double Seconds = 1e9; // CPU
    double WallSeconds = 0;
    double PeakBytes = 0;
    double Extra[4] = {};
};

// What the child measures: fills extra values, answers false on failure.
using TWork = std::function<bool(const fs::path&, double* extra)>;

bool ParseOnly(const fs::path& path, double*) {
    pugi::xml_document doc;
    return static_cast<bool>(doc.load_file(path.c_str(), pugi::parse_default));
}

// The viewer's load: the row tree with the default settings, the model over
// it, the full expand, and the texts and looks of the first screen of rows.
bool LoadWith(const fs::path& path, const TResultTreeOptions& options, double* extra) {
    TResultTree tree;
    if (tree.LoadFile(path, options) != TLoadStatus::Ok) return false;
    TResultModel model;
    model.SetTree(&tree);
    model.ExpandAll();
    size_t sink = 0;
    for (int row = 0; row < std::min(model.rowCount(), 60); ++row)
        for (int column = 0; column < ResultColumnCount; ++column)
            for (int role : {int(Qt::DisplayRole), int(Qt::ForegroundRole), int(Qt::FontRole),
                             int(ResultDepthRole), int(ResultImageRole)})
                sink += model.data(model.index(row, column), role).isValid();
    extra[0] = tree.RowCount();
    extra[1] = tree.TopCount();
    extra[2] = model.rowCount();
    extra[3] = double(sink);
    return true;
}

bool WholeLoad(const fs::path& path, double* extra) {
    return LoadWith(path, TResultTreeOptions(), extra);
}

// The same with every subtree built at load, as for a document of at most
// IniThreshold top-level elements.
bool WholeLoadBuilt(const fs::path& path, double* extra) {
    TResultTreeOptions options;
    options.IniThreshold = std::numeric_limits<int32_t>::max();
    return LoadWith(path, options, extra);
}

// Names of object identifiers: the whole load, and every row built with the Description
// cell of each (its text and the name painted in its own colour, as if every row were
// painted once), with OpenSSL's table installed and names shown or without names.
bool LoadNamed(const fs::path& path, bool names, bool everyCell, double* extra) {
    if (names) Asn1Ber::InstallOpenSslOidNames();
    TResultTreeOptions options;
    if (everyCell) options.IniThreshold = std::numeric_limits<int32_t>::max();
    TResultTree tree;
    if (tree.LoadFile(path, options) != TLoadStatus::Ok) return false;
    TResultModel model;
    model.SetShowObjectIdNames(names);
    model.SetTree(&tree);
    model.ExpandAll();
    const int rows = everyCell ? model.rowCount() : std::min(model.rowCount(), 60);
    size_t sink = 0;
    int named = 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex cell = model.index(row, ColDescription);
        sink += size_t(cell.data().toString().size());
        named += !cell.data(ResultObjectIdNameRole).toString().isEmpty();
    }
    extra[0] = tree.RowCount();
    extra[1] = named;
    extra[2] = double(sink);
    return true;
}

bool LoadNamesOn(const fs::path& path, double* extra) {
    return LoadNamed(path, true, false, extra);
}
bool LoadNamesOff(const fs::path& path, double* extra) {
    return LoadNamed(path, false, false, extra);
}
bool EveryCellNamesOn(const fs::path& path, double* extra) {
    return LoadNamed(path, true, true, extra);
}
bool EveryCellNamesOff(const fs::path& path, double* extra) {
    return LoadNamed(path, false, true, extra);
}

// Readings and DER marks: the whole load with the PDU's hex set, as the window does, the
// first screen of rows (or every row built) with its Description cell, reading and DER mark,
// and the status bar's count of elements that are not DER; against readings off without the
// DER check, as before both. The time of reading the PDU's hex from its file is left out:
// extra[0] is the CPU time of the rest.
bool LoadReadings(const fs::path& path, bool on, bool everyCell, double* extra) {
    std::ifstream in(fs::path(path).replace_extension(".hex"), std::ios::binary);
    std::string hex((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const double t = CpuSeconds();
    TResultTreeOptions options;
    if (everyCell) options.IniThreshold = std::numeric_limits<int32_t>::max();
    TResultTree tree;
    tree.SetPduHex(std::move(hex));
    if (tree.LoadFile(path, options) != TLoadStatus::Ok) return false;
    TResultModel model;
    model.SetShowReadings(on);
    model.SetTree(&tree);
    model.ExpandAll();
    const int rows = everyCell ? model.rowCount() : std::min(model.rowCount(), 60);
    size_t sink = 0;
    int read = 0, marked = 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex cell = model.index(row, ColDescription);
        sink += size_t(cell.data().toString().size());
        read += !cell.data(ResultReadingRole).toString().isEmpty();
        if (on) marked += model.index(row, ColParameter).data(ResultDerMarkRole).toBool();
    }
    const double nonDer = on ? double(tree.NonDerCount()) : 0;
    extra[0] = CpuSeconds() - t;
    extra[1] = read;
    extra[2] = nonDer;
    extra[3] = double(sink) + marked;
    return true;
}

bool LoadReadingsOn(const fs::path& path, double* extra) {
    return LoadReadings(path, true, false, extra);
}
bool LoadReadingsOff(const fs::path& path, double* extra) {
    return LoadReadings(path, false, false, extra);
}
bool EveryCellReadingsOn(const fs::path& path, double* extra) {
    return LoadReadings(path, true, true, extra);
}
bool EveryCellReadingsOff(const fs::path& path, double* extra) {
    return LoadReadings(path, false, true, extra);
}

// The two loads with the rows of BER inside OCTET STRINGs and BIT STRINGs
// switched off, against which the default (on) is compared.
bool WholeLoadPlain(const fs::path& path, double* extra) {
    TResultTreeOptions options;
    options.Encapsulated = false;
    return LoadWith(path, options, extra);
}

bool WholeLoadBuiltPlain(const fs::path& path, double* extra) {
    TResultTreeOptions options;
    options.IniThreshold = std::numeric_limits<int32_t>::max();
    options.Encapsulated = false;
    return LoadWith(path, options, extra);
}

// One certificate with its encapsulated rows: every row collapsed, then
// expanded one by one from the top as a user opens them (building any row
// not built yet), and the rows that took.
bool ExpandEveryRow(const fs::path&, double* extra) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(ReadSample(), document)) return false;
    TResultTree tree;
    TResultTreeOptions options;
    options.IniTree = false;
    if (tree.LoadText(document, options) != TLoadStatus::Ok) return false;
    TResultModel model;
    model.SetTree(&tree);
    const double t = CpuSeconds();
    for (int row = 0; row < model.rowCount(); ++row)
        if (!model.Expand(row)) return false;
    extra[0] = (CpuSeconds() - t) * 1e3;
    extra[1] = model.rowCount();
    extra[2] = tree.RowCount();
    return true;
}

// Answers for a loaded document: an octet click at the last octet and
// expanding and collapsing the last top-level row.
bool Answers(const fs::path& path, double* extra) {
    TResultTree tree;
    if (tree.LoadFile(path, TResultTreeOptions()) != TLoadStatus::Ok) return false;
    TResultModel model;
    model.SetTree(&tree);
    model.ExpandAll();
    const uint32_t lastOctet = uint32_t(tree.Row(tree.TopCount() - 1).BytePos) + 1;
    double t = CpuSeconds();
    const auto hit = model.SelectElementAtByte(lastOctet);
    extra[0] = (CpuSeconds() - t) * 1e3;
    const int lastTop = model.RowOfNode(tree.TopCount() - 1);
    t = CpuSeconds();
    model.Toggle(lastTop);
    model.Toggle(lastTop);
    extra[1] = (CpuSeconds() - t) * 1e3;
    t = CpuSeconds();
    model.CollapseAll();
    model.ExpandAll();
    extra[2] = (CpuSeconds() - t) * 1e3;
    extra[3] = hit.Selection.Found;
    return true;
}

bool RunChild(const TWork& work, const fs::path& path, TSample& sample) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        mallopt(M_MMAP_THRESHOLD, 64 * 1024);
        TSample s;
        ResetPeak();
        const double rss = double(StatusBytes("VmRSS"));
        const double t0 = CpuSeconds();
        const double w0 = Now();
        const bool ok = work(path, s.Extra);
        s.Seconds = CpuSeconds() - t0;
        s.WallSeconds = Now() - w0;
        s.PeakBytes = double(StatusBytes("VmHWM")) - rss;
        if (!ok) _exit(1);
        if (write(fds[1], &s, sizeof s) != ssize_t(sizeof s)) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    TSample got;
    const bool read_ok = read(fds[0], &got, sizeof got) == ssize_t(sizeof got);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!read_ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    sample = got;
    return true;
}

bool Best(const TWork& work, const fs::path& path, int reps, TSample& best) {
    for (int r = 0; r < reps; ++r) {
        TSample s;
        if (!RunChild(work, path, s)) return false;
        if (s.Seconds < best.Seconds) best = s;
    }
    return true;
}

double Mb(double bytes) {
    return bytes / 1e6;
}

int RunCase(const std::string& name, const fs::path& dir, int reps) {
    const fs::path path = dir / (name + ".XML");
    if (!fs::exists(path) && !WriteDocument(name, path)) {
        std::fprintf(stderr, "bench_viewer: cannot make case '%s'\n", name.c_str());
        return 2;
    }
    const double size = double(fs::file_size(path));
    TSample parse, load, built, answers, loadPlain, builtPlain;
    if (!Best(ParseOnly, path, reps, parse) || !Best(WholeLoad, path, reps, load) ||
        !Best(WholeLoadBuilt, path, reps, built) || !Best(Answers, path, 1, answers) ||
        !Best(WholeLoadPlain, path, reps, loadPlain) ||
        !Best(WholeLoadBuiltPlain, path, reps, builtPlain)) {
        std::fprintf(stderr, "bench_viewer: case '%s' failed\n", name.c_str());
        return 1;
    }
    std::printf("%s: %.1f MB of XML, %.0f rows made (%.0f top-level), %.0f rows shown\n",
                name.c_str(), Mb(size), load.Extra[0], load.Extra[1], load.Extra[2]);
    std::printf("   parse alone  %7.3f s CPU (%.3f s wall)   peak %7.1f MB (%.2fx file)\n",
                parse.Seconds, parse.WallSeconds, Mb(parse.PeakBytes), parse.PeakBytes / size);
    std::printf("   whole load   %7.3f s CPU (%.3f s wall)   peak %7.1f MB (%.2fx file)"
                "   load/parse %.2fx\n",
                load.Seconds, load.WallSeconds, Mb(load.PeakBytes), load.PeakBytes / size,
                load.Seconds / parse.Seconds);
    std::printf("   all built    %7.3f s CPU (%.3f s wall)   peak %7.1f MB (%.2fx file)"
                "   load/parse %.2fx   %.0f rows made, %.0f shown\n",
                built.Seconds, built.WallSeconds, Mb(built.PeakBytes), built.PeakBytes / size,
                built.Seconds / parse.Seconds, built.Extra[0], built.Extra[2]);
    TSample namesOn, namesOff, cellsOn, cellsOff;
    if (!Best(LoadNamesOn, path, reps, namesOn) || !Best(LoadNamesOff, path, reps, namesOff) ||
        !Best(EveryCellNamesOn, path, reps, cellsOn) ||
        !Best(EveryCellNamesOff, path, reps, cellsOff)) {
        std::fprintf(stderr, "bench_viewer: names of case '%s' failed\n", name.c_str());
        return 1;
    }
    std::printf("   names: whole load on %.3f s / off %.3f s CPU (%.2fx); every row built and its"
                " Description read: on %.3f s / off %.3f s (%.2fx), %.0f of %.0f rows named\n",
                namesOn.Seconds, namesOff.Seconds, namesOn.Seconds / namesOff.Seconds,
                cellsOn.Seconds, cellsOff.Seconds, cellsOn.Seconds / cellsOff.Seconds,
                cellsOn.Extra[1], cellsOn.Extra[0]);
    TSample readOn, readOff, readCellsOn, readCellsOff;
    if (!Best(LoadReadingsOn, path, reps, readOn) || !Best(LoadReadingsOff, path, reps, readOff) ||
        !Best(EveryCellReadingsOn, path, reps, readCellsOn) ||
        !Best(EveryCellReadingsOff, path, reps, readCellsOff)) {
        std::fprintf(stderr, "bench_viewer: readings of case '%s' failed\n", name.c_str());
        return 1;
    }
    std::printf("   readings and DER marks: whole load on %.3f s / off %.3f s CPU (%.2fx);"
                " every row built and its Description read: on %.3f s / off %.3f s (%.2fx),"
                " %.0f rows with a reading, %.0f not DER\n",
                readOn.Extra[0], readOff.Extra[0], readOn.Extra[0] / readOff.Extra[0],
                readCellsOn.Extra[0], readCellsOff.Extra[0],
                readCellsOn.Extra[0] / readCellsOff.Extra[0], readCellsOn.Extra[1],
                readOn.Extra[2]);
    std::printf("   encapsulated BER off: whole load %7.3f s, all built %7.3f s (%.0f rows);"
                " on/off %.2fx and %.2fx\n",
                loadPlain.Seconds, builtPlain.Seconds, builtPlain.Extra[0],
                load.Seconds / loadPlain.Seconds, built.Seconds / builtPlain.Seconds);
    if (name == "certs") {
        TSample expand;
        if (Best(ExpandEveryRow, path, reps, expand))
            std::printf("   one certificate: expanding every row one by one %.3f ms CPU"
                        " (%.0f rows shown, %.0f made)\n",
                        expand.Extra[0], expand.Extra[1], expand.Extra[2]);
    }
    std::printf("   CPU: click on the last octet %.2f ms; expand + collapse last top-level row"
                " %.2f ms; collapse all + expand all %.1f ms\n",
                answers.Extra[0], answers.Extra[1], answers.Extra[2]);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int reps = 3;
    fs::path keep;
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--reps" && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else
            cases.push_back(arg);
    }
    if (cases.empty()) cases = {"certs", "flat", "deep"};
    const fs::path dir =
        keep.empty() ? fs::temp_directory_path() / ("bench_viewer." + std::to_string(getpid()))
                     : keep;
    fs::create_directories(dir);
    int status = 0;
    for (const auto& name : cases)
        status |= RunCase(name, dir, reps);
    if (keep.empty()) fs::remove_all(dir);
    return status;
}
