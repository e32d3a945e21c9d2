// bench_schema: time of parsing and linking ASN.1 modules, per 1,000 lines of text.
//
//   bench_schema [--reps N] [LINES...]      (default: 1000 5000 20000 lines)
//
// The text repeats one module of about 40 lines (a certificate-like structure with tagged
// components, an object class, an object set and a parameterised type) under new module and
// type names until it has the lines asked for. Best of --reps runs (default 5), CPU time.
#include "ModuleSet.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// CPU time the process has used so far, in seconds. The value only means something as a difference
// between two calls, and time spent waiting while other processes run is not in it.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Each %N stands for the module's number, in the last arc of id-arc as well as in names, so copies
// in one text don't clash. The literal starts right after the parenthesis and ends with a newline
// after END, so copies join without gaps and the newline count is the line count.
const char* const Module = R"(Bench%N DEFINITIONS IMPLICIT TAGS ::= BEGIN
-- A record with the usual kinds of components.
Record%N ::= SEQUENCE {
    version     [0] EXPLICIT Version%N DEFAULT v1,
    serial      INTEGER,
    algorithm   AlgId%N{{Algs%N}},
    issuer      Name%N,
    validity    Validity%N,
    subject     Name%N,
    extensions  [3] EXPLICIT SEQUENCE SIZE (1..MAX) OF Ext%N OPTIONAL,
    ...
}
Version%N ::= INTEGER { v1(0), v2(1), v3(2) }
Validity%N ::= SEQUENCE { notBefore Time%N, notAfter Time%N }
Time%N ::= CHOICE { utc UTCTime, general GeneralizedTime }
Name%N ::= SEQUENCE OF SET SIZE (1..MAX) OF Attr%N
Attr%N ::= SEQUENCE { type OBJECT IDENTIFIER, value ANY DEFINED BY type }
ALG%N ::= CLASS { &id OBJECT IDENTIFIER UNIQUE, &Params OPTIONAL }
    WITH SYNTAX { IDENTIFIER &id [PARAMS &Params] }
AlgId%N{ALG%N:Set} ::= SEQUENCE {
    algorithm   ALG%N.&id({Set}),
    parameters  ALG%N.&Params({Set}{@algorithm}) OPTIONAL
}
Algs%N ALG%N ::= { alg-a%N | alg-b%N, ... }
alg-a%N ALG%N ::= { IDENTIFIER { id-arc%N 1 } PARAMS NULL }
alg-b%N ALG%N ::= { IDENTIFIER { id-arc%N 2 } }
id-arc%N OBJECT IDENTIFIER ::= { iso(1) member-body(2) 840 %N }
Ext%N ::= SEQUENCE {
    extnID      OBJECT IDENTIFIER,
    critical    BOOLEAN DEFAULT FALSE,
    extnValue   OCTET STRING (CONTAINING Usage%N)
}
Usage%N ::= BIT STRING { sign(0), encipher(2), agree(4) } (SIZE (1..9))
Flags%N ::= ENUMERATED { none, some(3), ..., more }
Pair%N ::= SET { left [0] Time%N, right [1] Time%N OPTIONAL }
/* a block comment
   over two lines */
END
)";

// Appends whole modules until the text has at least the lines asked for, so it rounds up: at 38
// lines a module, 1000 gives 27 modules and 1026 lines. The loop counter is the caller's variable
// and ends as the number of modules; zero lines give an empty text.
std::string Text(int lines, int& modules) {
    std::string one = Module, text;
    const int perModule = int(std::count(one.begin(), one.end(), '\n'));
    for (modules = 0; int(modules * perModule) < lines; ++modules) {
        std::string copy = one;
        const std::string n = std::to_string(modules);
        // The search resumes where the number was just put in; digits can't form a new %N, so
        // every replacement moves forward.
        for (size_t at = copy.find("%N"); at != std::string::npos; at = copy.find("%N", at))
            copy.replace(at, 2, n);
        text += copy;
    }
    return text;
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
    if (sizes.empty()) sizes = {1000, 5000, 20000};
    for (int lines : sizes) {
        int modules = 0;
        const std::string text = Text(lines, modules);
        // The rounded-up count, not the size asked for, divides the time below.
        const int actual = int(std::count(text.begin(), text.end(), '\n'));
        double best = 1e9;
        size_t types = 0, diagnostics = 0;
        for (int r = 0; r < reps; ++r) {
            const double start = CpuSeconds();
            // Link is called on an rvalue and may use the set up, so each run builds its own.
            Asn1Schema::ModuleSet set;
            set.Add("bench.asn", text);
            const Asn1Schema::Schema schema = std::move(set).Link();
            // Read while the set and schema are still alive, so freeing them is not timed.
            best = std::min(best, CpuSeconds() - start);
            types = schema.Types.size();
            diagnostics = schema.Diagnostics.size();
        }
        // Seconds become milliseconds, then scale to 1,000 lines: 0.0513 s for 1026 lines prints
        // 51.30 ms and 50.00 ms.
        std::printf("%6d lines, %4d modules, %7zu type nodes, %zu diagnostics: %8.2f ms, %6.2f ms "
                    "per 1,000 lines\n",
                    actual, modules, types, diagnostics, best * 1e3, best * 1e3 * 1000 / actual);
    }
    return 0;
}
