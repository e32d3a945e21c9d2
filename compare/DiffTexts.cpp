#include "DiffTexts.h"

#include "DiffReport.h"

#include "GenRout.h"
#include "OidNames.h"

#include <algorithm>

namespace Asn1Compare {

namespace DiffTexts {

namespace {
constexpr size_t PreviewOctets = 32;  // longer contents are shown in part
constexpr size_t MostValueText = 200; // characters of a value text on a line
} // namespace

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The first octet at which two contents differ (the shorter length when one is the start
// of the other).
size_t FirstDifferentOctet(std::string_view x, std::string_view y) {
    const size_t n = std::min(x.size(), y.size());
    return size_t(std::mismatch(x.begin(), x.begin() + std::ptrdiff_t(n), y.begin()).first -
                  x.begin());
}

namespace {

void PutHex(std::string& out, uint8_t octet) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[octet >> 4];
    out += digits[octet & 15];
}

} // namespace

// Content octets in hex, long contents as up to PreviewOctets octets from a line of 16
// before `around`, with "..." where octets are left out and the octet count.
std::string Preview(std::string_view octets, size_t around) {
    const size_t count = octets.size();
    size_t from = 0, to = count;
    if (count > PreviewOctets) {
        from = std::min(around / 16 * 16, count - std::min(count, PreviewOctets));
        to = std::min(count, from + PreviewOctets);
    }
    std::string out;
    if (from > 0) out += "...";
    for (size_t i = from; i < to; ++i)
        PutHex(out, uint8_t(octets[i]));
    if (to < count) out += "...";
    if (count > PreviewOctets) out += " (" + std::to_string(count) + " octets)";
    return out;
}

std::string SpacedHex(std::string_view octets) {
    std::string out;
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) out += ' ';
        PutHex(out, uint8_t(octets[i]));
    }
    return out;
}

// The name of an object identifier that the installed table knows. A content that the input
// cuts gets none: the octets there may begin another identifier.
bool ObjectName(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r,
                std::string_view hex, std::string& name) {
    if (r.TagClass != 0 || r.TagNumber != 6 || r.TagForm != 0) return false;
    if (r.Stop != Asn1Ber::StopReason::None || side.ContentCut(e, r)) return false;
    Asn1Ber::OidName found;
    if (!Asn1Ber::LookupObjectIdName(hex, found)) return false;
    name = found.LongName.empty() ? found.ShortName : found.LongName;
    return !name.empty();
}

// What sets an element's header apart from the least that its content needs.
std::string EncodingNote(const Asn1Ber::OutputList& r) {
    std::string note;
    auto add = [&note](const std::string& s) { note += (note.empty() ? "" : ", ") + s; };
    auto count = [](int64_t n, const char* what) {
        return std::to_string(n) + " more " + what + (n == 1 ? " octet" : " octets") +
               " than needed";
    };
    if (r.Indefinite) add("indefinite length");
    const int64_t identifierOctets = r.LenPos > r.Pos ? r.LenPos - r.Pos : 0;
    const int64_t leastIdentifier = r.TagNumber < 31 ? 1 : [&r] {
        int64_t n = 1;
        for (auto v = uint32_t(r.TagNumber); v != 0; v >>= 7)
            ++n;
        return n;
    }();
    if (identifierOctets > leastIdentifier)
        add(count(identifierOctets - leastIdentifier, "identifier"));
    if (!r.Indefinite && r.DatPos > r.LenPos) {
        int64_t least = 1;
        if (r.DataLen >= 0x80)
            for (auto v = uint64_t(r.DataLen); v != 0; v >>= 8)
                ++least;
        if (r.DatPos - r.LenPos > least) add(count(r.DatPos - r.LenPos - least, "length"));
    }
    return note;
}

// The input ends inside the element's identifier or length octets.
bool HeaderCut(Asn1Ber::StopReason stop) {
    using Asn1Ber::StopReason;
    return stop == StopReason::IdentifierCut || stop == StopReason::LengthMissing ||
           stop == StopReason::LengthCut || stop == StopReason::IndefiniteAtEnd;
}

// Whether and how the decoding ended inside the element, for its report line: two elements
// cut off differently may show the same octets.
std::string CutNote(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r) {
    using Asn1Ber::StopReason;
    if (r.Stop != StopReason::None && r.Stop != StopReason::ContentPastEnd &&
        r.Stop != StopReason::EndOfContentsMissing)
        return std::string("[stopped: ") + Asn1Ber::StopReasonText(r.Stop) + ']';
    if (!side.ContentCut(e, r)) return {};
    if (r.Indefinite) return "[cut: no end-of-contents]";
    return "[cut: " + std::to_string(side.ContentPresent(e)) + " of " + std::to_string(r.DataLen) +
           " content octets]";
}

std::string ValueOf(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r,
                    size_t around) {
    if (r.TagForm == 1) return {};
    const std::string_view octets = side.ContentOctets(r);
    std::string out = Preview(octets, around);
    // An opened content is told by the elements inside it; reading it whole here would cost
    // a chain of contents, each holding the next, its length once per link.
    if (side.OpensContent(e)) return out;
    // The value texts read hex digits; one element's are made for the time of its line.
    const std::string hex = GenRout::OctetsToHex(octets);
    std::string text;
    if (r.TagClass == 0 && Asn1Ber::InterpretUniversalValue(r.TagNumber, hex, text)) {
        const size_t first = text.find_first_not_of(' ');
        if (first != std::string::npos) {
            text.erase(0, first);
            if (text.size() > MostValueText) text = text.substr(0, MostValueText) + "...";
            out += (out.empty() ? "" : " ") + text;
        }
    }
    std::string name;
    if (ObjectName(side, e, r, hex, name)) out += ' ' + name;
    return out;
}

} // namespace DiffTexts

std::string ElementValue(const DecodedSide& side, ElementIndex e, size_t around) {
    return DiffTexts::ValueOf(side, e, side.Record(e), around);
}

} // namespace Asn1Compare
