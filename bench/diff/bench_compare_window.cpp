// bench_compare_window: what the compare window's field names cost. Times building the
// window's pair (both sides decoded with the BER inside contents opened, compared, and each
// side's fields named by the built-in modules' best fitting type) against the same without
// names, for two certificate corpora of about 4 MB.
//
//   bench_compare_window [--reps N] [--sample FILE] [CASE...]
//
// Cases: bundle  a CMS SignedData holding the sample certificate 9,000 times, each with a
//                serial number of its own: every certificate is named (ContentInfo)
//        certs   the sample certificate 9,000 times one after another: only the first is
//                named (the type fits the first top-level element)
// B has 8 changed serial numbers, one certificate removed and one inserted. CPU time of
// the process (user + system), best of --reps (default 5).
#include "Asn1Compare.h"
#include "BuiltinModules.h"
#include "CompareModel.h"
#include "GenRout.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// An element of DER: identifier, definite length, content.
std::string Der(uint8_t identifier, const std::string& content) {
    std::string out(1, char(identifier));
    const size_t n = content.size();
    if (n < 0x80) {
        out += char(n);
    } else {
        std::string length;
        for (size_t v = n; v != 0; v >>= 8)
            length.insert(length.begin(), char(v & 0xFF));
        out += char(0x80 | length.size());
        out += length;
    }
    return out + content;
}

// The sample's serial number is its octets 33 and 34.
std::vector<std::string> Copies(const std::string& cert, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        std::string c = cert;
        c[33] = char(i >> 8);
        c[34] = char(i & 0xFF);
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> Changed(std::vector<std::string> certs, const std::string& extra) {
    for (int k = 0; k < 8; ++k) {
        std::string& c = certs[size_t(250 + k * 1000)];
        c[32] = char(c[32] ^ 1);
    }
    certs.erase(certs.begin() + 1000);
    certs.insert(certs.begin() + 6000, extra);
    return certs;
}

std::string Joined(const std::vector<std::string>& certs) {
    std::string out;
    for (const std::string& c : certs)
        out += c;
    return out;
}

// ContentInfo { id-signedData, [0] SignedData { 1, {}, { id-data }, [0] certificates, {} } }
std::string Bundle(const std::vector<std::string>& certs) {
    const std::string signedData = std::string("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x02", 11);
    const std::string data = std::string("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x01", 11);
    const std::string body = Der(0x02, std::string(1, '\x01')) + Der(0x31, "") + Der(0x30, data) +
                             Der(0xA0, Joined(certs)) + Der(0x31, "");
    return Der(0x30, signedData + Der(0xA0, Der(0x30, body)));
}

double Best(int reps, const std::string& hexA, const std::string& hexB,
            const Asn1Schema::Schema* schema, size_t& named) {
    double best = 1e9;
    for (int r = 0; r < reps; ++r) {
        const double t0 = CpuSeconds();
        {
            TComparedPair pair(hexA, QStringLiteral("A"), hexB, QStringLiteral("B"), schema);
            named = 0;
            for (Asn1Compare::ElementIndex e = 0;
                 e < Asn1Compare::ElementIndex(pair.A.ElementCount()); ++e)
                named += pair.FieldsA.Field(e).empty() ? 0 : 1;
        }
        best = std::min(best, CpuSeconds() - t0);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    std::string sample = "samples/certificate.hex";
    int reps = 5;
    std::vector<std::string> cases;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--reps" && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (a == "--sample" && i + 1 < argc)
            sample = argv[++i];
        else if (a == "bundle" || a == "certs")
            cases.push_back(a);
        else {
            std::fprintf(stderr, "usage: bench_compare_window [--reps N] [--sample FILE] "
                                 "[bundle|certs ...]\n");
            return 2;
        }
    }
    if (cases.empty()) cases = {"bundle", "certs"};
    const std::string cert = [&] {
        const std::string hex = GenRout::NormalizeHex(ReadFile(sample), true);
        std::string octets(hex.size() / 2, '\0');
        for (size_t i = 0; i < octets.size(); ++i)
            octets[i] = char(GenRout::OctetFromDigits(hex[2 * i], hex[2 * i + 1]));
        return octets;
    }();
    if (cert.size() < 40) return 2;
    Asn1Schema::BuiltinSchema(); // linked once, before any timing
    std::printf("| case | A + B MB | elements A | named in A | without names CPU s | with names "
                "CPU s | with / without |\n|---|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string& name : cases) {
        const std::vector<std::string> a = Copies(cert, 9000);
        const std::vector<std::string> b = Changed(a, Copies(cert, 60000).back());
        const std::string derA = name == "bundle" ? Bundle(a) : Joined(a);
        const std::string derB = name == "bundle" ? Bundle(b) : Joined(b);
        const std::string hexA = GenRout::OctetsToHex(derA), hexB = GenRout::OctetsToHex(derB);
        size_t named = 0, unnamed = 0;
        const double plain = Best(reps, hexA, hexB, nullptr, unnamed);
        const double names = Best(reps, hexA, hexB, &Asn1Schema::BuiltinSchema(), named);
        const auto elements = Asn1Compare::DecodedSide::FromOctets(derA, true).ElementCount();
        std::printf("| %s | %.2f | %zu | %zu | %.3f | %.3f | %.2f |\n", name.c_str(),
                    double(derA.size() + derB.size()) / 1048576.0, elements, named, plain, names,
                    names / plain);
        std::fflush(stdout);
    }
    return 0;
}
