// The input forms as files bring them, on any octets:
// - the detection agrees with a whole-BER check of this file's own: binary input that is
//   complete BER is taken as it is without a note, a note only when it is not, bare base64
//   only when its octets are complete BER;
// - the octets written as base64, bare and as a PEM block amid text in any encoding, read
//   back the same;
// - the text an open puts into the input field detects again as hex text of the same digits.
#include "GenRout.h"
#include "InputFormats.h"
#include "PduFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using Asn1Input::PduForm;

// Names the check that failed, so that a crash says which property broke.
void Require(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_formats: check at line %d failed\n", line);
    std::abort();
}

// Reads BER from the first octet to the last as a cursor over the octets. Definite
// contents are skipped unread; inside an indefinite element its elements are read until
// its end-of-contents octets 00 00. The identifier takes at most 5 octets after the first,
// a long-form length at most 4; a primitive element cannot be indefinite, and an element
// at the top never starts with 00.
class BerCursor {
public:
    explicit BerCursor(std::string_view s) : S(s) {}

    bool Whole() {
        if (S.empty()) return false;
        size_t open = 0;
        while (At < S.size()) {
            if (open > 0 && Octet(At) == 0 && At + 1 < S.size() && Octet(At + 1) == 0) {
                At += 2;
                --open;
            } else if (open == 0 && Octet(At) == 0) {
                return false;
            } else if (!Element(open)) {
                return false;
            }
        }
        return open == 0;
    }

private:
    uint8_t Octet(size_t i) const { return static_cast<uint8_t>(S[i]); }
    size_t Left() const { return S.size() - At; }

    // One element's header, and its content when definite; open counts the indefinite
    // elements not yet closed.
    bool Element(size_t& open) {
        const uint8_t identifier = Octet(At++);
        if ((identifier & 0x1F) == 0x1F) {
            for (int more = 1;; ++more) {
                if (more > 5 || Left() == 0) return false;
                if ((Octet(At++) & 0x80) == 0) break;
            }
        }
        if (Left() == 0) return false;
        const uint8_t first = Octet(At++);
        if (first == 0x80) {
            if ((identifier & 0x20) == 0) return false;
            ++open;
            return true;
        }
        uint64_t length = first;
        if (first > 0x80) {
            const size_t octets = first - 0x80;
            if (octets > 4 || Left() < octets) return false;
            length = 0;
            for (size_t i = 0; i < octets; ++i)
                length = length * 256 + Octet(At++);
        }
        if (length > Left()) return false;
        At += size_t(length);
        return true;
    }

    std::string_view S;
    size_t At = 0;
};

bool WholeBer(std::string_view s) {
    return BerCursor(s).Whole();
}

// A control character other than the blanks: no text holds one.
bool HasControl(std::string_view s) {
    for (const char c : s) {
        const auto u = static_cast<uint8_t>(c);
        if ((u < 0x20 || u == 0x7F) && u != '\t' && u != '\n' && u != '\r' && u != '\f' &&
            u != '\v')
            return true;
    }
    return false;
}

bool OnlyHexAndBlanks(std::string_view s) {
    for (const char c : s)
        if (!GenRout::IsHexDigit(c) && c != ' ' && c != '\n') return false;
    return true;
}

// RFC 4648 base64 with '=' padding, a line feed after every lineLength characters.
std::string Base64(std::string_view octets, size_t lineLength) {
    static const char* const alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t onLine = 0;
    const auto put = [&](char c) {
        out += c;
        if (++onLine == lineLength) {
            out += '\n';
            onLine = 0;
        }
    };
    for (size_t i = 0; i < octets.size(); i += 3) {
        const size_t n = std::min<size_t>(3, octets.size() - i);
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<uint8_t>(octets[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k)
            put(k <= n ? alphabet[(group >> (18 - 6 * k)) & 63] : '=');
    }
    return out;
}

// Text in no particular encoding made of the octets: every octet from 0x80 up kept (UTF-8
// or Latin-1 letters, or neither), control characters and '-' replaced, so that it starts
// no PEM line of its own.
std::string AnyText(std::string_view octets) {
    std::string text;
    for (const char c : octets) {
        const auto u = static_cast<uint8_t>(c);
        text += u == '\n' ? '\n' : (u < 0x20 || u == 0x7F || u == '-') ? '_' : c;
    }
    return text;
}

// What the input field shows of a PDU found detects again as hex text of the same digits.
void CheckInputFieldText(const Asn1Input::PduInput& in) {
    if (!in.Ok()) return;
    const Asn1Input::PduInput again = Asn1Input::DetectPdu(Asn1Input::MemoText(in), "memo");
    Require(again.Ok() && again.Form == PduForm::HexText && again.Hex == in.Hex);
}

void CheckDetection(std::string_view input) {
    const bool whole = WholeBer(input);
    Require(Asn1Input::IsBerElements(input) == whole);
    const Asn1Input::PduInput in = Asn1Input::DetectPdu(input, "f");
    if (whole && HasControl(input))
        Require(in.Form == PduForm::Binary && in.Note.empty() &&
                in.Hex == GenRout::OctetsToHex(input));
    if (in.Ok() && in.Form == PduForm::Binary) Require(in.Note.empty() == whole);
    if (in.Ok() && in.Form == PduForm::Base64) {
        const std::string_view text = input.starts_with("\xEF\xBB\xBF") ? input.substr(3) : input;
        std::string problem;
        const auto octets = Asn1Input::DecodeBase64(text, problem);
        Require(octets && WholeBer(*octets) && in.Hex == GenRout::OctetsToHex(*octets));
    }
    CheckInputFieldText(in);
}

void CheckBase64AndPem(std::string_view octets) {
    const size_t lineLength = octets.empty() ? 64 : 4 + static_cast<uint8_t>(octets[0]) % 77;
    const std::string base64 = Base64(octets, lineLength);
    std::string problem;
    const auto back = Asn1Input::DecodeBase64(base64, problem);
    Require(back && *back == octets);

    const std::string hex = GenRout::OctetsToHex(octets);
    const Asn1Input::PduInput bare = Asn1Input::DetectPdu(base64, "f");
    if (!OnlyHexAndBlanks(base64) && WholeBer(octets))
        Require(bare.Form == PduForm::Base64 && bare.Ok() && bare.Hex == hex);
    if (!WholeBer(octets)) Require(bare.Form != PduForm::Base64);
    CheckInputFieldText(bare);

    const std::string around = AnyText(octets.substr(0, 40));
    const std::string pem =
        around + "\n-----BEGIN DATA-----\n" + base64 + "\n-----END DATA-----\n" + around;
    const auto fromPem = Asn1Input::PemToOctets(pem, problem);
    Require(fromPem && *fromPem == octets);
    if (WholeBer(pem)) return; // complete BER comes before any text form
    const Asn1Input::PduInput block = Asn1Input::DetectPdu(pem, "f");
    Require(block.Form == PduForm::Pem);
    if (octets.empty())
        Require(block.Problem == "'f' holds no data.");
    else
        Require(block.Ok() && block.Note.empty() && block.Hex == hex);
    CheckInputFieldText(block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckDetection(input);
    CheckBase64AndPem(input);
    return 0;
}
