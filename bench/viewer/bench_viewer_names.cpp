// Times loading a result into the viewer's row tree and model with names from an ASN.1 type
// and without: the PDU scanned, its candidate types ranked and the best one matched with the
// BER inside contents (TResultSchemaNames), as a result window does at load. Goal: names on
// within 1.2 times names off.
//
// Cases: certs, samples/certificate.hex repeated 4,000 times (about 250,000 elements; the
// type names the first certificate, the matcher still walks every element); one, a single
// certificate loaded 500 times, the size a user mostly opens (in one process; a single load
// of certs runs in a child process of its own). Each case runs without and
// with the status bar's count of elements not DER, which the window also makes at load
// (from the same scan as the names when they are on). The best of --reps runs (by CPU time)
// is shown.
//
//   bench_viewer_names [--reps N]
#include "Asn1Ber.h"
#include "BuiltinModules.h"
#include "PduScan.h"
#include "ResultModel.h"
#include "ResultSchemaNames.h"
#include "ResultTree.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string CertificateHex() {
    std::ifstream f(SAMPLES_DIR "/certificate.hex", std::ios::binary);
    std::string hex;
    for (char c; f.get(c);)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    return hex;
}

std::shared_ptr<const Asn1Schema::Schema> Builtins() {
    return {std::shared_ptr<void>(), &Asn1Schema::BuiltinSchema()};
}

// One load as the window makes it: rows, the model with every row expanded, and with names
// the pick of the best candidate over the row tree's scan of the PDU; with der also the
// status bar's count of elements not DER, which the window shows at load and which shares
// that scan.
double LoadOnce(const std::string& document, const TPduHex& pdu, bool names, bool der) {
    const double start = CpuSeconds();
    TResultTree tree;
    tree.SetPduHex(pdu);
    if (tree.LoadText(document, TResultTreeOptions()) != TLoadStatus::Ok) std::abort();
    TResultModel model;
    model.SetTree(&tree);
    TResultSchemaNames schemaNames;
    if (names) {
        schemaNames.Load(Builtins(), {}, der ? tree.PduScan() : ScanPdu(pdu));
        schemaNames.Pick(schemaNames.BestType());
        model.SetSchemaNames(&schemaNames);
    }
    model.ExpandAll();
    if (der && tree.NonDerCount() < 0) std::abort();
    const double seconds = CpuSeconds() - start;
    model.SetTree(nullptr);
    return seconds;
}

// One load in a child process of its own, so that its buffers come fresh from the kernel as
// in a window's load in a new process; loads in one process would reuse pages that an earlier
// load faulted in, by an amount that depends on the order of the loads. -1 on failure.
double LoadInChild(const std::string& document, const TPduHex& pdu, bool names, bool der) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double seconds = LoadOnce(document, pdu, names, der);
        const bool written = write(fds[1], &seconds, sizeof seconds) == sizeof seconds;
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    double seconds = -1;
    if (pid < 0 || read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return seconds;
}

double Best(int reps, int loads, const std::string& document, const TPduHex& pdu, bool names,
            bool der) {
    double best = std::numeric_limits<double>::max();
    for (int r = 0; r < reps; ++r) {
        double total = 0;
        for (int i = 0; i < loads; ++i)
            total += loads == 1 ? LoadInChild(document, pdu, names, der)
                                : LoadOnce(document, pdu, names, der);
        best = std::min(best, total);
    }
    return best;
}

void RunCase(const char* name, const std::string& hex, int reps, int loads) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) std::abort();
    const TPduHex pdu(hex);
    Asn1Schema::BuiltinSchema(); // linked once, as the program does before its first window
    for (const bool der : {false, true}) {
        const double off = Best(reps, loads, document, pdu, false, der);
        const double on = Best(reps, loads, document, pdu, true, der);
        std::printf("%-6s %8zu octets x %3d loads%s: names off %8.1f ms, on %8.1f ms CPU, "
                    "ratio %.2f\n",
                    name, hex.size() / 2, loads, der ? ", DER count" : "           ", off * 1e3,
                    on * 1e3, on / off);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int reps = 3;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));
    const std::string cert = CertificateHex();
    std::string certs;
    for (int i = 0; i < 4000; ++i)
        certs += cert;
    RunCase("certs", certs, reps, 1);
    RunCase("one", cert, reps, 500);
    return 0;
}
