#include "ToolInput.h"

#include "GenRout.h"
#include "InputFormats.h"
#include "PduFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A size in the largest unit that writes it exactly.
std::string SizeText(uint64_t n) {
    static const char* const units[] = {" octets", " KiB", " MiB", " GiB"};
    int unit = 0;
    while (unit < 3 && n % 1024 == 0) {
        n /= 1024;
        ++unit;
    }
    return std::to_string(n) + units[unit];
}

void TooLarge(const Input& in, uint64_t maxBytes) {
    std::fprintf(stderr,
                 "asn1ber: '%s' is larger than %s, the most asn1ber reads of one input; "
                 "--max-input SIZE raises the limit\n",
                 in.Name.c_str(), SizeText(maxBytes).c_str());
}

} // namespace

// The most octets read from one input unless --max-input says otherwise: four times what
// the desktop program opens, and far beyond the benchmarks' inputs, while a pipe that
// never ends costs at most this much memory.
// A size as the user gives it: digits, then optionally K, M or G (powers of 1024).
std::optional<uint64_t> ParseSize(std::string_view text) {
    const size_t digits = text.find_first_not_of("0123456789");
    const std::string_view number = text.substr(0, digits);
    const std::string_view unit = digits == text.npos ? std::string_view() : text.substr(digits);
    if (number.empty() || number.size() > 12 || unit.size() > 1) return std::nullopt;
    int shift = 0;
    if (!unit.empty()) {
        const char u = char(unit[0] | 0x20);
        shift = u == 'k' ? 10 : u == 'm' ? 20 : u == 'g' ? 30 : -1;
        if (shift < 0) return std::nullopt;
    }
    const uint64_t n = std::stoull(std::string(number));
    if (n == 0 || n > (uint64_t(1) << 62) >> shift) return std::nullopt;
    return n << shift;
}

bool KnownForm(std::string_view form) {
    return form == "hex" || form == "der" || form == "pem" || form == "auto";
}

bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string_view name,
               std::string& value) {
    const std::string& a = args[i];
    if (a == name && i + 1 < args.size()) {
        value = args[++i];
        return true;
    }
    if (a.size() > name.size() && a.starts_with(name) && a[name.size()] == '=') {
        value = a.substr(name.size() + 1);
        return true;
    }
    return false;
}

// Takes "--max-input SIZE" or "--max-input=SIZE" at args[i]. False when args[i] is not
// that option; problem is set when its size is missing or not valid.
bool MaxInputOption(const std::vector<std::string>& args, size_t& i, uint64_t& limit,
                    std::string& problem) {
    const std::string& a = args[i];
    if (a != "--max-input" && !a.starts_with("--max-input=")) return false;
    const std::string size =
        a == "--max-input" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(12);
    if (const auto n = ParseSize(size))
        limit = *n;
    else
        problem = "--max-input needs a size such as 300M, got '" + size + "'";
    return true;
}

// The whole input, at most maxBytes of it: an input that never ends (a device, a pipe) is
// given up once it holds more, instead of filling the memory.
std::optional<Input> ReadAll(const std::string& path, uint64_t maxBytes) {
    const bool stdIn = path.empty() || path == "-";
    Input in{stdIn ? std::string("standard input") : path, {}};
    std::FILE* f = stdIn ? stdin : std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "asn1ber: cannot read '%s': %s\n", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    const bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    if (regular && uint64_t(st.st_size) <= maxBytes) in.Bytes.reserve(size_t(st.st_size));
    bool tooLarge = regular && uint64_t(st.st_size) > maxBytes;
    std::vector<char> buf(1 << 16);
    size_t got;
    while (!tooLarge && (got = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
        tooLarge = got > maxBytes - in.Bytes.size();
        if (!tooLarge) in.Bytes.append(buf.data(), got);
    }
    const bool failed = !tooLarge && std::ferror(f) != 0;
    const int err = errno;
    if (!stdIn) std::fclose(f);
    if (tooLarge) {
        TooLarge(in, maxBytes);
        return std::nullopt;
    }
    if (failed) {
        std::fprintf(stderr, "asn1ber: cannot read '%s': %s\n", in.Name.c_str(),
                     std::strerror(err));
        return std::nullopt;
    }
    return in;
}

// The octets of a PEM input, or nothing after telling what is wrong with it.
std::optional<std::string> PemOctets(const Input& in) {
    std::string problem;
    auto octets = Asn1Input::PemToOctets(in.Bytes, problem);
    if (!octets) {
        std::fprintf(stderr, "asn1ber: '%s' is not valid PEM: %s\n", in.Name.c_str(),
                     problem.c_str());
    } else if (octets->empty()) {
        // An empty PEM block is no PDU, as --from auto and the desktop program say, too.
        std::fprintf(stderr, "asn1ber: '%s' holds no data.\n", in.Name.c_str());
        return std::nullopt;
    }
    return octets;
}

// The hex digits of an input in whichever form it is, after telling of a note; nothing
// after telling why there is no PDU in it.
std::optional<std::string> DetectedHex(const Input& in) {
    Asn1Input::PduInput pdu = Asn1Input::DetectPdu(in.Bytes, in.Name);
    if (!pdu.Note.empty()) std::fprintf(stderr, "asn1ber: %s\n", pdu.Note.c_str());
    if (pdu.Ok()) return std::move(pdu.Hex);
    std::fprintf(stderr, "asn1ber: %s\n", pdu.Problem.c_str());
    return std::nullopt;
}

// The input's octets as clean hex digits, in whichever form it is; nothing after telling
// why there is no PDU in it.
std::optional<std::string> CleanHexOf(const Input& in, const std::string& form) {
    std::optional<std::string> hex;
    if (form == "hex") hex = GenRout::NormalizeHex(in.Bytes, true);
    if (form == "der") hex = GenRout::OctetsToHex(in.Bytes);
    if (form == "pem") {
        const auto octets = PemOctets(in);
        if (!octets) return std::nullopt;
        hex = GenRout::OctetsToHex(*octets);
    }
    if (form == "auto") {
        hex = DetectedHex(in);
        if (hex) *hex = GenRout::NormalizeHex(*hex, true);
    }
    return hex;
}
