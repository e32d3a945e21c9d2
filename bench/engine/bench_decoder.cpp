// bench_decoder: throughput, scaling and peak memory of DecodeAsn1Ber on generated inputs.
//
//   bench_decoder [--reps N] [CASE...]     run the cases (default all), each in its own process
//   bench_decoder --case CASE [--reps N]   run one case in this process (what the children do)
//   bench_decoder --write-der FILE CASE    write the raw octets of a case's input to FILE
//
// Cases: cert   certificate-like structures repeated to about 8 MB of hex
//        flat   1,000,000 small top-level elements (INTEGER, BOOLEAN, NULL)
//        indef  100,000 nested indefinite-length SEQUENCEs
//        deep   16,384 nested definite-length SEQUENCEs with two-octet lengths
//        big    one 100 MB OCTET STRING with a four-octet length (04 84 05 F5 E1 00)
//
// Every time is the best of a few repetitions; short runs are repeated in a loop until a
// sample lasts long enough to be measured. Times are CPU time of the process (user and
// system), since the machines we measure on are shared and wall time there mostly shows
// the neighbours' load; the wall time of the single decode is printed as well. Large
// buffers always come fresh from the kernel (a fixed mmap threshold), so that every run
// pays for touching its memory as a single decode in a new process does. Each case runs
// in a child process so that the peak resident size (VmHWM) it reports is its own.
#include "Asn1Ber.h"
#include "GenRout.h"

#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ProcMemory.h"

namespace {

// ---- Inputs ----

struct Input {
    std::string Octets;
    uint64_t Elements = 0; // decoded elements, end-of-contents records not counted
    std::string About;
};

// Builds DER by value; every Tlv call is one element.
class Der {
public:
    std::string Tlv(uint8_t tag, std::string_view content) {
        ++Count;
        std::string s;
        s.reserve(content.size() + 4);
        s.push_back(static_cast<char>(tag));
        const size_t n = content.size();
        if (n < 0x80) {
            s.push_back(static_cast<char>(n));
        } else if (n < 0x100) {
            s.push_back(static_cast<char>(0x81));
            s.push_back(static_cast<char>(n));
        } else {
            if (n > 0xFFFF) {
                std::fprintf(stderr, "bench_decoder: element too long for two length octets\n");
                std::exit(2);
            }
            s.push_back(static_cast<char>(0x82));
            s.push_back(static_cast<char>(n >> 8));
            s.push_back(static_cast<char>(n & 0xFF));
        }
        s.append(content);
        return s;
    }
    uint64_t Count = 0;
};

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

// Deterministic filler octets.
struct Lcg {
    uint32_t State;
    uint8_t Next() {
        State = State * 1664525u + 1013904223u;
        return static_cast<uint8_t>(State >> 24);
    }
    std::string Octets(size_t n) {
        std::string s(n, '\0');
        for (char& c : s)
            c = static_cast<char>(Next());
        return s;
    }
};

std::string AlgorithmId(Der& d, const std::string& oid) {
    return d.Tlv(0x30, d.Tlv(0x06, oid) + d.Tlv(0x05, ""));
}

std::string Name(Der& d, const std::string& country, const std::string& org,
                 const std::string& unit, const std::string& common) {
    auto rdn = [&d](int attr, uint8_t stringTag, const std::string& value) {
        return d.Tlv(0x31,
                     d.Tlv(0x30, d.Tlv(0x06, Bytes({0x55, 0x04, attr})) + d.Tlv(stringTag, value)));
    };
    return d.Tlv(0x30, rdn(6, 0x13, country) + rdn(10, 0x0C, org) + rdn(11, 0x0C, unit) +
                           rdn(3, 0x0C, common));
}

std::string Extension(Der& d, int id, bool critical, const std::string& value) {
    std::string body = d.Tlv(0x06, Bytes({0x55, 0x1D, id}));
    if (critical) body += d.Tlv(0x01, Bytes({0xFF}));
    return d.Tlv(0x30, body + d.Tlv(0x04, value));
}

std::string Certificate(Der& d, uint32_t index) {
    Lcg rnd{index * 2654435761u + 1};
    const std::string sha256Rsa = Bytes({0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x0B});
    const std::string rsa = Bytes({0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01});
    const std::string id = std::to_string(index);

    std::string serial = rnd.Octets(16);
    serial[0] = static_cast<char>((serial[0] & 0x7F) | 0x01);
    std::string tbs = d.Tlv(0xA0, d.Tlv(0x02, Bytes({0x02})));
    tbs += d.Tlv(0x02, serial);
    tbs += AlgorithmId(d, sha256Rsa);
    tbs += Name(d, "DE", "Example Trust Services", "Root Certificates", "Example Root CA " + id);
    tbs += d.Tlv(0x30, d.Tlv(0x17, "250101000000Z") + d.Tlv(0x17, "350101000000Z"));
    tbs += Name(d, "DE", "Example Holder " + id, "Operations", "host" + id + ".example.org");
    // The key is opaque to the decoder: a BIT STRING of a 2048-bit RSA key's size.
    tbs += d.Tlv(0x30, AlgorithmId(d, rsa) + d.Tlv(0x03, std::string(1, '\0') + rnd.Octets(270)));
    const std::string extensions =
        Extension(d, 0x13, true, Bytes({0x30, 0x03, 0x01, 0x01, 0xFF})) +
        Extension(d, 0x0F, true, Bytes({0x03, 0x02, 0x01, 0x86})) +
        Extension(d, 0x0E, false, Bytes({0x04, 0x14}) + rnd.Octets(20)) +
        Extension(d, 0x23, false, Bytes({0x30, 0x16, 0x80, 0x14}) + rnd.Octets(20));
    tbs += d.Tlv(0xA3, d.Tlv(0x30, extensions));

    const std::string body = d.Tlv(0x30, tbs) + AlgorithmId(d, sha256Rsa) +
                             d.Tlv(0x03, std::string(1, '\0') + rnd.Octets(256));
    return d.Tlv(0x30, body);
}

Input MakeCert() {
    Input in;
    Der d;
    uint32_t count = 0;
    while (in.Octets.size() < 4'000'000)
        in.Octets += Certificate(d, count++);
    in.Elements = d.Count;
    in.About = std::to_string(count) + " certificate-like structures of about " +
               std::to_string(in.Octets.size() / count) + " octets";
    return in;
}

Input MakeFlat() {
    Input in;
    constexpr uint32_t Count = 1'000'000;
    in.Octets.reserve(Count * 3);
    Lcg rnd{7};
    for (uint32_t i = 0; i < Count; ++i) {
        switch (i % 4) {
        case 0:
            in.Octets += Bytes({0x02, 0x01, rnd.Next() & 0x7F});
            break;
        case 1:
            in.Octets += Bytes({0x01, 0x01, (i & 4) ? 0xFF : 0x00});
            break;
        case 2:
            in.Octets += Bytes({0x05, 0x00});
            break;
        default:
            in.Octets += Bytes({0x02, 0x02, 0x01 | (rnd.Next() & 0x7F), rnd.Next()});
            break;
        }
    }
    in.Elements = Count;
    in.About = "1,000,000 top-level INTEGER, BOOLEAN and NULL elements";
    return in;
}

Input MakeIndefinite() {
    Input in;
    constexpr uint32_t Depth = 100'000;
    in.Octets.reserve(Depth * 4 + 2);
    for (uint32_t i = 0; i < Depth; ++i)
        in.Octets += Bytes({0x30, 0x80});
    in.Octets += Bytes({0x05, 0x00});
    in.Octets.append(size_t(Depth) * 2, '\0');
    in.Elements = Depth + 1;
    in.About = "100,000 nested indefinite-length SEQUENCEs around a NULL";
    return in;
}

Input MakeDeep() {
    Input in;
    // Each level adds four octets (30 82 hh ll) around a NULL (05 00); the outermost
    // length 2 + 4 * (Depth - 1) = 65534 is the deepest that two length octets allow.
    constexpr uint32_t Depth = 16'384;
    in.Octets.reserve(Depth * 4 + 2);
    for (uint32_t i = 0; i < Depth; ++i) {
        const uint32_t len = 2 + 4 * (Depth - 1 - i);
        in.Octets += Bytes({0x30, 0x82, int(len >> 8), int(len & 0xFF)});
    }
    in.Octets += Bytes({0x05, 0x00});
    in.Elements = Depth + 1;
    in.About = "16,384 nested definite-length SEQUENCEs (30 82 hh ll) around a NULL";
    return in;
}

Input MakeBig() {
    constexpr uint32_t Octets = 100'000'000;
    Input in;
    in.Octets.reserve(Octets + 6);
    in.Octets += Bytes({0x04, 0x84, int(Octets >> 24), int((Octets >> 16) & 0xFF),
                        int((Octets >> 8) & 0xFF), int(Octets & 0xFF)});
    in.Octets += Lcg{7}.Octets(Octets);
    in.Elements = 1;
    in.About = "one OCTET STRING of 100,000,000 octets with a four-octet length";
    return in;
}

const std::vector<std::pair<std::string, std::function<Input()>>>& Cases() {
    static const std::vector<std::pair<std::string, std::function<Input()>>> cases = {
        {"cert", MakeCert},
        {"flat", MakeFlat},
        {"indef", MakeIndefinite},
        {"deep", MakeDeep},
        {"big", MakeBig}};
    return cases;
}

const std::function<Input()>* FindCase(const std::string& name) {
    for (const auto& c : Cases())
        if (c.first == name) return &c.second;
    return nullptr;
}

// ---- Measuring ----

volatile size_t Sink = 0; // keeps the measured work from being optimised away

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Seconds per run: best of reps samples, each sample looping until it lasts minSample.
double BestSeconds(const std::function<void()>& run, int reps, double minSample = 0.2,
                   double (*clock)() = CpuSeconds) {
    auto sample = [&run, clock](uint32_t iters) {
        const double t0 = clock();
        for (uint32_t i = 0; i < iters; ++i)
            run();
        return clock() - t0;
    };
    run(); // warm-up
    uint32_t iters = 1;
    double t = sample(iters);
    while (t < minSample && iters < (1u << 20)) {
        iters = t <= 0 ? iters * 8 : std::max(iters * 2, uint32_t(iters * minSample * 1.2 / t));
        t = sample(iters);
    }
    double best = t / iters;
    for (int r = 1; r < reps; ++r)
        best = std::min(best, sample(iters) / iters);
    return best;
}

double Mb(double bytes) {
    return bytes / 1e6;
}

int RunCase(const std::string& name, int reps) {
    const auto* make = FindCase(name);
    if (make == nullptr) {
        std::fprintf(stderr, "bench_decoder: unknown case '%s'\n", name.c_str());
        return 2;
    }
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    std::string hex;
    uint64_t elements = 0;
    std::string about;
    {
        Input in = (*make)();
        hex = GenRout::OctetsToHex(in.Octets);
        elements = in.Elements;
        about = in.About;
    }

    // Peak of one decode of the single input: what the resident size grows by while it runs,
    // plus the input text itself. The generator's leftovers go back to the kernel first.
    malloc_trim(0);
    const bool reset = ResetPeak();
    const uint64_t beforeRss = StatusBytes("VmRSS");
    size_t docSize = 0;
    {
        std::string doc;
        if (!Asn1Ber::DecodeAsn1Ber(hex, doc) ||
            doc.find("<ERROR_CODE>200</ERROR_CODE>") == std::string::npos) {
            std::fprintf(stderr, "bench_decoder: case %s did not decode with status 200\n",
                         name.c_str());
            return 1;
        }
        docSize = doc.size();
    }
    const uint64_t peak = StatusBytes("VmHWM");

    auto decodeOf = [](const std::string& text) {
        return [&text] {
            std::string doc;
            Asn1Ber::DecodeAsn1Ber(text, doc);
            Sink = Sink + doc.size();
        };
    };
    // The streaming form the command-line tool uses: parts of 64 KB go to a sink that only
    // counts them, so no document is held in memory.
    auto streamOf = [](const std::string& text) {
        return [&text] {
            Asn1Ber::DecodeAsn1Ber(text, [](std::string_view part) { Sink = Sink + part.size(); });
        };
    };
    auto normalizeOf = [](const std::string& text) {
        return [&text] { Sink = Sink + GenRout::NormalizeHex(text, true).size(); };
    };
    const double dec1 = BestSeconds(decodeOf(hex), reps);
    const double norm1 = BestSeconds(normalizeOf(hex), reps);
    const double stream1 = BestSeconds(streamOf(hex), reps);
    const std::string twice = hex + hex;
    const double dec2 = BestSeconds(decodeOf(twice), reps);
    const double stream2 = BestSeconds(streamOf(twice), reps);
    const double norm2 = BestSeconds(normalizeOf(twice), reps);

    const double wall1 = BestSeconds(decodeOf(hex), reps, 0.2, WallSeconds);
    const double in = double(hex.size());
    const double used = double(peak) - double(beforeRss) + in;
    const double bound = 2 * in + double(docSize);
    std::printf("== %s: %s\n", name.c_str(), about.c_str());
    std::printf("   input %.2f MB hex, %llu elements, document %.2f MB\n", Mb(in),
                static_cast<unsigned long long>(elements), Mb(double(docSize)));
    std::printf("   %-10s %9s %9s %10s %10s %9s %9s\n", "", "1x s", "2x s", "2x/1x", "MB hex/s",
                "M el/s", "ns/el");
    auto row = [&](const char* what, double t1, double t2) {
        std::printf("   %-10s %9.4f %9.4f %10.2f %10.1f %9.2f %9.1f\n", what, t1, t2, t2 / t1,
                    Mb(in) / t1, double(elements) / t1 / 1e6, t1 / double(elements) * 1e9);
    };
    row("decode", dec1, dec2);
    row("stream", stream1, stream2);
    row("normalize", norm1, norm2);
    std::printf("   (CPU seconds; best wall time of the single decode %.4f s)\n", wall1);
    std::printf("   peak %.2f MB (input + VmHWM %.2f MB less %.2f MB resident before%s); "
                "2 x input + document = %.2f MB\n",
                Mb(used), Mb(double(peak)), Mb(double(beforeRss)),
                reset ? "" : ", peak not reset after input generation", Mb(bound));
    std::printf("RESULT case=%s in=%.0f el=%llu doc=%zu dec1=%.9g dec2=%.9g norm1=%.9g "
                "norm2=%.9g wall1=%.9g peak=%.0f\n",
                name.c_str(), in, static_cast<unsigned long long>(elements), docSize, dec1, dec2,
                norm1, norm2, wall1, used);
    std::fflush(stdout);
    return 0;
}

int WriteDer(const std::string& file, const std::string& name) {
    const auto* make = FindCase(name);
    if (make == nullptr) {
        std::fprintf(stderr, "bench_decoder: unknown case '%s'\n", name.c_str());
        return 2;
    }
    const Input in = (*make)();
    std::ofstream f(file, std::ios::binary);
    f.write(in.Octets.data(), std::streamsize(in.Octets.size()));
    if (!f) {
        std::fprintf(stderr, "bench_decoder: cannot write '%s'\n", file.c_str());
        return 1;
    }
    return 0;
}

// ---- Driver ----

using Result = std::map<std::string, std::string>;

// Runs one case in a child process of this executable; passes its lines through and
// collects its RESULT line.
bool RunChild(const std::string& self, const std::string& name, int reps, Result& result) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const std::string r = std::to_string(reps);
        execl(self.c_str(), self.c_str(), "--case", name.c_str(), "--reps", r.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t got;
    while ((got = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream lines(out);
    std::string line;
    bool found = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("RESULT ")) {
            std::istringstream fields(line.substr(7));
            std::string kv;
            while (fields >> kv) {
                const size_t eq = kv.find('=');
                if (eq != std::string::npos) result[kv.substr(0, eq)] = kv.substr(eq + 1);
            }
            found = true;
        } else {
            std::printf("%s\n", line.c_str());
        }
    }
    std::fflush(stdout);
    return found && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Num(const Result& r, const char* key) {
    const auto it = r.find(key);
    return it == r.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
}

void PrintSummary(const std::vector<Result>& results) {
    const Result* flat = nullptr;
    for (const Result& r : results)
        if (r.at("case") == "flat") flat = &r;
    std::printf("\nSummary (decode; 2x/1x target <= 2.40; per-element cost of the nested cases "
                "and per-octet cost of big against flat, target <= 1.20; peak target <= 2 x "
                "input + document)\n");
    std::printf("%-6s %8s %9s %9s %8s %7s %8s %6s %8s %8s %8s %6s\n", "case", "in MB", "elements",
                "MB hex/s", "M el/s", "ns/el", "norm MB/s", "2x/1x", "vs flat", "peak MB",
                "bound MB", "");
    for (const Result& r : results) {
        const double in = Num(r, "in"), el = Num(r, "el"), doc = Num(r, "doc");
        const double dec1 = Num(r, "dec1"), dec2 = Num(r, "dec2"), norm1 = Num(r, "norm1");
        const double peak = Num(r, "peak"), bound = 2 * in + doc;
        const double ratio = dec2 / dec1;
        const std::string name = r.at("case");
        const bool nested = name == "indef" || name == "deep" || name == "big";
        // The big case holds one element, so it is compared per octet.
        const double unit = name == "big" ? in : el;
        const double flatUnit = flat == nullptr ? 0 : Num(*flat, name == "big" ? "in" : "el");
        const double vsFlat =
            nested && flat != nullptr ? (dec1 / unit) / (Num(*flat, "dec1") / flatUnit) : 0;
        std::string verdict;
        if (ratio > 2.4) verdict += " scaling";
        if (nested && flat != nullptr && vsFlat > 1.2) verdict += " per-element";
        if (peak > bound) verdict += " memory";
        char vs[16] = "-";
        if (nested && flat != nullptr) std::snprintf(vs, sizeof vs, "%.2f", vsFlat);
        std::printf("%-6s %8.2f %9.0f %9.1f %8.2f %7.1f %8.1f %6.2f %8s %8.2f %8.2f %s\n",
                    name.c_str(), Mb(in), el, Mb(in) / dec1, el / dec1 / 1e6, dec1 / el * 1e9,
                    Mb(in) / norm1, ratio, vs, Mb(peak), Mb(bound),
                    verdict.empty() ? "ok" : ("MISSED:" + verdict).c_str());
    }
}

int Usage() {
    std::fputs("Usage: bench_decoder [--reps N] [CASE...]\n"
               "       bench_decoder --case CASE [--reps N]\n"
               "       bench_decoder --write-der FILE CASE\n"
               "Cases: cert flat indef deep big\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int reps = 5;
    std::string single;
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--write-der") {
            if (i + 2 >= args.size() || args.size() != 3) return Usage();
            return WriteDer(args[i + 1], args[i + 2]);
        } else if (a == "--reps" && i + 1 < args.size()) {
            reps = std::max(1, std::atoi(args[++i].c_str()));
        } else if (a == "--case" && i + 1 < args.size()) {
            single = args[++i];
        } else if (a == "--help" || a == "-h" || a.starts_with("-")) {
            return Usage();
        } else if (FindCase(a) != nullptr) {
            names.push_back(a);
        } else {
            return Usage();
        }
    }
    if (!single.empty()) return RunCase(single, reps);

    if (names.empty())
        for (const auto& c : Cases())
            names.push_back(c.first);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "bench_decoder: cannot find its own executable\n");
        return 1;
    }
    self[n] = '\0';
    std::vector<Result> results;
    int rc = 0;
    for (const std::string& name : names) {
        Result r;
        if (!RunChild(self, name, reps, r)) {
            std::fprintf(stderr, "bench_decoder: case %s failed\n", name.c_str());
            rc = 1;
            continue;
        }
        results.push_back(std::move(r));
    }
    PrintSummary(results);
    return rc;
}
