// bench_match: time of matching the engine's element list against a type, per element, next
// to the time of the scan that built the list.
//
//   bench_match [--reps N] [RECORDS...]      (default: 1000 10000 100000 records)
//
// The input is one SEQUENCE OF certificate-like records (17 elements each, 2 more inside: tags of
// both kinds, a CHOICE, a SET OF, an open type, a named-bits BIT STRING holding BER, an absent
// DEFAULT), and, as a second case, one value of a recursive type nested as deep as the
// records' element count. Best of --reps runs (default 5), CPU time; the BER inside contents
// is matched too (MatchWithContents).
#include "Matcher.h"
#include "ModuleSet.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

constexpr const char* Module = R"(B DEFINITIONS IMPLICIT TAGS ::= BEGIN
ALG ::= TYPE-IDENTIFIER
Records ::= SEQUENCE OF Record
Record ::= SEQUENCE {
  version [0] EXPLICIT INTEGER { v1(0), v2(1), v3(2) } DEFAULT v1,
  serial INTEGER,
  alg SEQUENCE { algorithm ALG.&id({Algs}), parameters ALG.&Type({Algs}{@algorithm}) OPTIONAL },
  issuer Name,
  flags [1] BIT STRING { a(0), b(1), c(5) } (CONTAINING Inner),
  ... }
Name ::= CHOICE { rdnSequence SEQUENCE OF SET OF SEQUENCE { type OBJECT IDENTIFIER, value ANY } }
Inner ::= SEQUENCE { x INTEGER, y BOOLEAN DEFAULT FALSE }
Algs ALG ::= { { NULL IDENTIFIED BY { 1 2 840 113549 1 1 11 } } }
Deep ::= SEQUENCE { next Deep OPTIONAL }
END
)";

// A DER element of short form (content under 128 octets).
std::string Tlv(const char* tag, const std::string& content) {
    char len[4];
    std::snprintf(len, sizeof len, "%02X", unsigned(content.size() / 2));
    return tag + std::string(len) + content;
}

// One record of 17 elements, and the BER inside its BIT STRING (2 more).
std::string RecordHex() {
    const std::string atv = Tlv("30", Tlv("06", "550403") + Tlv("13", "4E616D652031"));
    const std::string issuer =
        Tlv("30", Tlv("31", atv) + Tlv("31", Tlv("30", Tlv("06", "550406") + Tlv("13", "4445"))));
    const std::string alg = Tlv("30", Tlv("06", "2A864886F70D01010B") + "0500");
    const std::string inner = Tlv("30", Tlv("02", "01") + Tlv("01", "FF"));
    return Tlv("30", Tlv("A0", Tlv("02", "02")) + Tlv("02", "01020304") + alg + issuer +
                         Tlv("81", "00" + inner));
}

// One SEQUENCE OF as many records, of an indefinite length.
std::string RecordsHex(int records) {
    const std::string one = RecordHex();
    std::string all = "3080";
    all.reserve(one.size() * size_t(records) + 8);
    for (int i = 0; i < records; ++i)
        all += one;
    return all + "0000";
}

struct Timing {
    double Scan = 1e9, Match = 1e9;
    size_t Elements = 0;
    int64_t Matched = 0;
};

Timing Time(const Asn1Schema::Schema& schema, const char* type, const std::string& hex, int reps) {
    Timing t;
    for (int r = 0; r < reps; ++r) {
        double start = CpuSeconds();
        const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex);
        t.Scan = std::min(t.Scan, CpuSeconds() - start);
        start = CpuSeconds();
        const Asn1Schema::FullMatch m =
            Asn1Schema::MatchWithContents(schema, schema.Find(type), scan.List, scan.Statistics);
        t.Match = std::min(t.Match, CpuSeconds() - start);
        t.Elements = scan.List.size();
        t.Matched = m.Outer.MatchedCount;
    }
    return t;
}

void Print(const char* name, const Timing& t) {
    std::printf("%-8s %9zu elements: scan %8.2f ms, match %8.2f ms (%6.1f ns per element), %zu "
                "matched\n",
                name, t.Elements, t.Scan * 1e3, t.Match * 1e3, t.Match * 1e9 / double(t.Elements),
                size_t(t.Matched));
}

} // namespace

int main(int argc, char** argv) {
    int reps = 5;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc)
            reps = std::atoi(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {1000, 10000, 100000};
    Asn1Schema::ModuleSet set;
    set.Add("bench.asn", Module);
    const Asn1Schema::Schema schema = std::move(set).Link();
    for (const Asn1Schema::Diagnostic& d : schema.Diagnostics)
        std::printf("%s\n", d.ToString().c_str());
    for (int records : sizes) {
        const Timing flat = Time(schema, "Records", RecordsHex(records), reps);
        Print("records", flat);
        const size_t depth = flat.Elements / 2;
        std::string deep;
        for (size_t i = 0; i < depth; ++i)
            deep += "3080";
        for (size_t i = 0; i < depth; ++i)
            deep += "0000";
        Print("deep", Time(schema, "Deep", deep, reps));
    }
    return 0;
}
