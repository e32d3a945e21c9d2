// bench_diff: time and peak memory of `asn1ber diff` on pairs of large documents, beside
// the engine's in-memory decodings of the two inputs.
//
//   bench_diff [--tool PATH] [--reps N] [--sample FILE] [CASE...]
//   bench_diff --scan FILE         (child) decodes one DER file in memory (ScanAsn1Ber)
//   bench_diff --compare A B       (child) decodes both, prints the CPU time of Compare alone
//
// Cases: flat   1,000,000 top-level INTEGER, BOOLEAN and NULL elements; B has 6 changed
//               INTEGERs, 2 removed and 2 inserted elements
//        certs  the sample certificate 4,518 times, each with a serial number of its own
//               (253,000 elements); B has 8 changed serial numbers, one certificate
//               removed and one inserted
//        deep   100,000 nested indefinite-length SEQUENCEs around an INTEGER; B's differs
//        every  as flat, but every INTEGER of B differs (334,000 changes): the worst case
//               for the alignment, which then works within its cost limit
//
// Each measurement runs in a child process of its own; CPU time (user + system) and peak
// resident size come from wait4, best CPU and largest peak of --reps runs (default 3).
#include "Asn1Ber.h"
#include "Asn1Compare.h"
#include "GenRout.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary).write(data.data(), std::streamsize(data.size()));
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// ---- Inputs ----

struct Pair {
    std::string A, B; // DER octets
};

std::string Octets(const std::string& hex) {
    std::string out(hex.size() / 2, '\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = char(GenRout::OctetFromDigits(hex[2 * i], hex[2 * i + 1]));
    return out;
}

// One million small elements; element i is an INTEGER when i % 3 == 0. With `every`, each
// INTEGER of B has another value; otherwise B differs in ten places.
Pair Flat(bool every) {
    const std::string integer("\x02\x01\x05", 3), boolean("\x01\x01\xFF", 3), null("\x05\x00", 2);
    std::vector<std::string> a, b;
    for (int i = 0; i < 1000000; ++i) {
        const std::string& e = i % 3 == 0 ? integer : i % 3 == 1 ? boolean : null;
        a.push_back(e);
        b.push_back(every && i % 3 == 0 ? std::string("\x02\x01") + char(6 + i % 100) : e);
    }
    if (!every) {
        for (const int at : {3, 150000, 333333, 600000, 812343, 999999})
            b[size_t(at)] = std::string("\x02\x01\x06", 3);
        b.erase(b.begin() + 400001);
        b.erase(b.begin() + 700001);
        b.insert(b.begin() + 200000, std::string("\x04\x02\x41\x42", 4));
        b.insert(b.begin() + 900000, null);
    }
    Pair p;
    for (const auto& e : a)
        p.A += e;
    for (const auto& e : b)
        p.B += e;
    return p;
}

// The sample certificate with a serial number of its own: its last two octets (offsets 33
// and 34 of the sample) hold the number.
std::string Numbered(const std::string& cert, int number) {
    std::string c = cert;
    c[33] = char(number >> 8);
    c[34] = char(number & 0xFF);
    return c;
}

Pair Certificates(const std::string& sampleHex) {
    const std::string cert = Octets(GenRout::NormalizeHex(sampleHex, true));
    constexpr int Copies = 4518;
    std::vector<std::string> a, b;
    for (int i = 0; i < Copies; ++i)
        a.push_back(Numbered(cert, i));
    b = a;
    // Another serial number (one more octet changed) in 8 certificates.
    for (int k = 0; k < 8; ++k) {
        std::string& c = b[size_t(250 + k * 530)];
        c[32] = char(c[32] ^ 1);
    }
    b.erase(b.begin() + 1000);
    b.insert(b.begin() + 3000, Numbered(cert, 60000));
    Pair p;
    for (const auto& c : a)
        p.A += c;
    for (const auto& c : b)
        p.B += c;
    return p;
}

Pair Deep() {
    std::string open, close;
    for (int i = 0; i < 100000; ++i) {
        open += std::string("\x30\x80", 2);
        close += std::string("\x00\x00", 2);
    }
    return {open + std::string("\x02\x01\x05", 3) + close,
            open + std::string("\x02\x01\x06", 3) + close};
}

// ---- Children ----

int Scan(const std::string& file) {
    const std::string hex = GenRout::OctetsToHex(ReadFile(file));
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex);
    std::printf("%zu\n", scan.List.size());
    return 0;
}

int CompareOnly(const std::string& fileA, const std::string& fileB) {
    const auto a = Asn1Compare::DecodedSide::FromOctets(ReadFile(fileA));
    const auto b = Asn1Compare::DecodedSide::FromOctets(ReadFile(fileB));
    const double t0 = CpuSeconds();
    const Asn1Compare::Comparison c = Asn1Compare::Compare(a, b);
    const double t1 = CpuSeconds();
    std::printf("%.4f %zu %zu %zu %zu\n", t1 - t0, a.ElementCount(), b.ElementCount(),
                c.Rows.size(), c.ContentDifferences + c.EncodingDifferences);
    return 0;
}

// ---- Measuring a child ----

struct Measured {
    double Cpu = 1e9, Wall = 1e9;
    double PeakMB = 0;
    std::string Out; // the last run's standard output (first 200 characters)
};

Measured Run(const std::vector<std::string>& argv, int reps, bool keepOutput) {
    Measured m;
    for (int rep = 0; rep < reps; ++rep) {
        int pipeFd[2];
        if (pipe(pipeFd) != 0) std::exit(2);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            if (keepOutput) {
                dup2(pipeFd[1], 1);
            } else {
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, 1);
            }
            close(pipeFd[0]);
            close(pipeFd[1]);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(pipeFd[1]);
        std::string out;
        char buf[4096];
        ssize_t got;
        while ((got = read(pipeFd[0], buf, sizeof buf)) > 0)
            if (out.size() < 200) out.append(buf, size_t(got));
        close(pipeFd[0]);
        int status = 0;
        rusage use{};
        wait4(pid, &status, 0, &use);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
            std::fprintf(stderr, "bench_diff: %s failed\n", argv[0].c_str());
            std::exit(2);
        }
        m.Cpu = std::min(m.Cpu, cpu);
        m.Wall = std::min(m.Wall, wall);
        m.PeakMB = std::max(m.PeakMB, double(use.ru_maxrss) / 1024.0);
        m.Out = out;
    }
    return m;
}

int Usage() {
    std::fprintf(stderr, "usage: bench_diff [--tool PATH] [--reps N] [--sample FILE] [--keep] "
                         "[flat|certs|deep|every ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--scan") return Scan(args[1]);
    if (args.size() == 3 && args[0] == "--compare") return CompareOnly(args[1], args[2]);

    std::string tool = "build/cli/asn1ber", sample = "samples/certificate.hex";
    int reps = 3;
    bool keep = false;
    std::vector<std::string> cases;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--tool" && i + 1 < args.size())
            tool = args[++i];
        else if (args[i] == "--sample" && i + 1 < args.size())
            sample = args[++i];
        else if (args[i] == "--keep")
            keep = true;
        else if (args[i] == "--reps" && i + 1 < args.size())
            reps = std::max(1, std::atoi(args[++i].c_str()));
        else if (args[i] == "flat" || args[i] == "certs" || args[i] == "deep" || args[i] == "every")
            cases.push_back(args[i]);
        else
            return Usage();
    }
    if (cases.empty()) cases = {"flat", "certs", "deep", "every"};
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0 || access(tool.c_str(), X_OK) != 0) return Usage();
    self[n] = '\0';
    char dirTemplate[] = "/tmp/bench_diff_XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);

    std::string goals;
    std::printf("| case | elements A / B | differences | decoding A CPU s / peak MB | decoding B "
                "CPU s / peak MB | Compare alone CPU s | diff CPU s (wall) | diff peak MB | "
                "peak / (A + B) | diff --json CPU s | decode A peak MB |\n");
    std::printf("|---|---|---:|---|---|---:|---|---:|---:|---:|---:|\n");
    for (const auto& name : cases) {
        Pair p;
        if (name == "flat") p = Flat(false);
        if (name == "every") p = Flat(true);
        if (name == "certs") p = Certificates(ReadFile(sample));
        if (name == "deep") p = Deep();
        const std::string a = dir + "/" + name + "_a.der", b = dir + "/" + name + "_b.der";
        WriteFile(a, p.A);
        WriteFile(b, p.B);
        const double inputsMB = double(p.A.size() + p.B.size()) / 1048576.0;
        p = {};
        const Measured scanA = Run({self, "--scan", a}, reps, false);
        const Measured scanB = Run({self, "--scan", b}, reps, false);
        const Measured alone = Run({self, "--compare", a, b}, reps, true);
        const Measured diff = Run({tool, "diff", "--from", "der", a, b}, reps, false);
        const Measured json = Run({tool, "diff", "--json", "--from", "der", a, b}, reps, false);
        const Measured decode = Run({tool, "decode", "--from", "der", a}, reps, false);
        const Measured decodeB = Run({tool, "decode", "--from", "der", b}, reps, false);
        double compareCpu = 0;
        size_t elementsA = 0, elementsB = 0, rows = 0, differences = 0;
        std::sscanf(alone.Out.c_str(), "%lf %zu %zu %zu %zu", &compareCpu, &elementsA, &elementsB,
                    &rows, &differences);
        std::printf("| %s | %zu / %zu | %zu | %.3f / %.1f | %.3f / %.1f | %.3f | %.3f (%.2f) | "
                    "%.1f | %.2f | %.3f | %.1f |\n",
                    name.c_str(), elementsA, elementsB, differences, scanA.Cpu, scanA.PeakMB,
                    scanB.Cpu, scanB.PeakMB, compareCpu, diff.Cpu, diff.Wall, diff.PeakMB,
                    diff.PeakMB / (scanA.PeakMB + scanB.PeakMB), json.Cpu, decode.PeakMB);
        char goal[512];
        std::snprintf(goal, sizeof goal,
                      "| %s | %.2f | %.3f | %.3f | %.2f | %.3f | %.2f | %.1f | %.2f |\n",
                      name.c_str(), inputsMB, decode.Cpu + decodeB.Cpu, diff.Cpu,
                      diff.Cpu / std::max(decode.Cpu + decodeB.Cpu, 0.001), json.Cpu,
                      json.Cpu / std::max(decode.Cpu + decodeB.Cpu, 0.001), diff.PeakMB,
                      diff.PeakMB / std::max(inputsMB, 0.001));
        goals += goal;
        std::fflush(stdout);
        if (keep) continue;
        std::remove(a.c_str());
        std::remove(b.c_str());
    }
    if (keep)
        std::fprintf(stderr, "bench_diff: the pairs are kept in %s\n", dir.c_str());
    else
        rmdir(dir.c_str());
    // The goals: the whole diff against decoding both inputs (streaming, output dropped),
    // and its peak against the two inputs' sizes.
    std::printf("\n| case | inputs A + B MB | decode A + decode B CPU s | diff CPU s | diff / "
                "decodes | diff --json CPU s | --json / decodes | diff peak MB | peak / inputs "
                "|\n|---|---:|---:|---:|---:|---:|---:|---:|---:|\n%s",
                goals.c_str());
    return 0;
}
