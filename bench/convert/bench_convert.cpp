// bench_convert: time of the exact integer conversion of `asn1ber convert integer` and the
// value page against the digit count.
//
//   bench_convert [--reps N] [--reference-up-to DIGITS] [DIGITS...]
//
// For each digit count (default 10,000 to 4,000,000) it converts random hex digits whose
// first digit sets the top bit, so the two's-complement path runs too, and prints the CPU
// seconds of HexToSignedDecimal alone and of ConvertValue (cleaning included), best of N
// (default 3), and the time over that of half as many digits. The old conversion by repeated
// long division runs as well up to --reference-up-to digits (default 100,000): it is
// quadratic, about 9 s for 320,000 digits on the machine it was measured on.
#include "DecimalReference.h"
#include "ValueConvert.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

volatile size_t Sink = 0; // keeps the measured work from being optimised away

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds of one run, best of reps; runs shorter than 50 ms are looped until they are not.
double BestSeconds(const std::function<void()>& run, int reps) {
    double best = 1e300;
    for (int r = 0; r < reps; ++r) {
        unsigned iters = 0;
        const double t0 = CpuSeconds();
        double t = 0;
        do {
            run();
            ++iters;
            t = CpuSeconds() - t0;
        } while (t < 0.05);
        best = std::min(best, t / iters);
    }
    return best;
}

std::string RandomDigits(size_t n) {
    std::mt19937_64 rng(n);
    static const char digits[] = "0123456789ABCDEF";
    std::string s(n, '0');
    for (char& c : s)
        c = digits[rng() & 15];
    if (n > 0) s[0] = 'C';
    return s;
}

} // namespace

int main(int argc, char** argv) {
    int reps = 3;
    size_t referenceUpTo = 100000;
    std::vector<size_t> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--reference-up-to") == 0 && i + 1 < argc)
            referenceUpTo = std::strtoull(argv[++i], nullptr, 10);
        else
            counts.push_back(std::strtoull(argv[i], nullptr, 10));
    }
    if (counts.empty())
        counts = {10000, 20000, 40000, 80000, 160000, 320000, 1000000, 2000000, 4000000};

    std::printf("%10s %12s %8s %12s %12s\n", "digits", "convert s", "2x/1x", "page s",
                "long div s");
    double previous = 0;
    size_t previousCount = 0;
    for (size_t n : counts) {
        const std::string hex = RandomDigits(n);
        const std::string decimal = Asn1Ber::HexToSignedDecimal(hex);
        const double convert =
            BestSeconds([&hex] { Sink = Sink + Asn1Ber::HexToSignedDecimal(hex).size(); }, reps);
        const double page = BestSeconds(
            [&hex] { Sink = Sink + Asn1Ber::ConvertValue(hex, Asn1Ber::vtInteger)->size(); }, reps);
        char ratio[16] = "";
        if (previousCount * 2 == n) std::snprintf(ratio, sizeof ratio, "%.2f", convert / previous);
        char reference[32] = "-";
        if (n <= referenceUpTo) {
            if (SignedDecimalByLongDivision(hex) != decimal) {
                std::fprintf(stderr, "bench_convert: the conversions differ at %zu digits\n", n);
                return 1;
            }
            std::snprintf(
                reference, sizeof reference, "%.4f",
                BestSeconds([&hex] { Sink = Sink + SignedDecimalByLongDivision(hex).size(); }, 1));
        }
        std::printf("%10zu %12.4f %8s %12.4f %12s\n", n, convert, ratio, page, reference);
        std::fflush(stdout);
        previous = convert;
        previousCount = n;
    }
    return 0;
}
