#include "Encapsulated.h"

#include "Asn1BerScan.h"
#include "GenRout.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace Asn1Ber {

namespace {

constexpr int32_t BitStringTag = 3;
constexpr int32_t OctetStringTag = 4;

// One open constructed element while the content is checked: where its content ends
// (-1 for an indefinite length) and the last octet its children may reach.
struct Scope {
    int64_t End;
    int64_t Limit;
};

// True when the BER of the source decodes exactly and completely. Every element is checked
// as the scanner hands it over, so a content that is no BER is refused at the first element
// that does not fit.
template <class Source> bool DecodesExactly(Source source) {
    ScannerOf<Source> scanner{std::move(source)};
    const int64_t n = scanner.OctetCount();
    std::vector<Scope> open;
    bool constructed = false;
    int64_t topLevel = 0;
    OutputList r;
    while (scanner.Next(r)) {
        if (r.Stop != StopReason::None) return false;
        while (!open.empty() && open.back().End == r.Pos)
            open.pop_back();
        if (r.IsEndOfContents()) {
            if (open.empty() || open.back().End != -1) return false;
            open.pop_back();
            continue;
        }
        const int64_t limit = open.empty() ? n : open.back().Limit;
        if (open.empty()) ++topLevel;
        // Universal tag 0 stands only for end-of-contents octets.
        if (r.TagClass == 0 && r.TagNumber == 0) return false;
        if (r.TagForm == 1) {
            constructed = true;
            if (r.Indefinite) {
                open.push_back({-1, limit});
            } else {
                if (r.DataLen > limit - r.DatPos) return false;
                open.push_back({r.DatPos + r.DataLen, r.DatPos + r.DataLen});
            }
        } else if (r.Indefinite || r.Pos + r.StrucLen > limit) {
            return false;
        }
    }
    if (scanner.Reason() != StopReason::None || scanner.Position() != n) return false;
    while (!open.empty() && open.back().End == n)
        open.pop_back();
    return open.empty() && topLevel > 0 && (constructed || topLevel == 1);
}

// The rule on a content of hex digits, which are not checked one by one.
bool ContentHoldsBer(int32_t tagNumber, std::string_view contentHex, int64_t& berOffset) {
    if (contentHex.size() % 2 != 0) return false;
    int64_t skip = 0;
    if (tagNumber == BitStringTag) {
        if (contentHex.size() < 2 || contentHex[0] != '0' || contentHex[1] != '0') return false;
        skip = 1;
    } else if (tagNumber != OctetStringTag) {
        return false;
    }
    const std::string_view ber = contentHex.substr(size_t(skip) * 2);
    // An element takes at least an identifier and a length octet.
    if (ber.size() < 4) return false;
    try {
        if (!DecodesExactly(HexDigits(ber))) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    berOffset = skip;
    return true;
}

} // namespace

bool MayEncapsulate(int32_t tagClass, int32_t tagForm, int32_t tagNumber) {
    return tagClass == 0 && tagForm == 0 &&
           (tagNumber == BitStringTag || tagNumber == OctetStringTag);
}

bool MayEncapsulate(std::string_view elementName) {
    static const std::string bitString = "UNIVERSAL_PRIMITIVE_" + UniversalTypeName(BitStringTag);
    static const std::string octetString =
        "UNIVERSAL_PRIMITIVE_" + UniversalTypeName(OctetStringTag);
    return elementName == octetString || elementName == bitString;
}

bool FindEncapsulatedBer(int32_t tagNumber, std::string_view contentHex, int64_t& berOffset) {
    int64_t offset = 0;
    if (!ContentHoldsBer(tagNumber, contentHex, offset) || !GenRout::IsHexString(contentHex))
        return false;
    berOffset = offset;
    return true;
}

bool FindEncapsulatedBer(const OutputList& element, int64_t& berOffset) {
    if (element.Stop != StopReason::None || element.Indefinite || element.DataLen < 0 ||
        !MayEncapsulate(element.TagClass, element.TagForm, element.TagNumber) ||
        element.Data.size() / 2 != uint64_t(element.DataLen))
        return false;
    return ContentHoldsBer(element.TagNumber, element.Data, berOffset);
}

bool FindEncapsulatedBerInOctets(int32_t tagNumber, std::string_view content, int64_t& berOffset) {
    int64_t skip = 0;
    if (tagNumber == BitStringTag) {
        if (content.empty() || content[0] != 0) return false;
        skip = 1;
    } else if (tagNumber != OctetStringTag) {
        return false;
    }
    const std::string_view ber = content.substr(size_t(skip));
    if (ber.size() < 2) return false;
    try {
        if (!DecodesExactly(RawOctets(ber, false))) return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    berOffset = skip;
    return true;
}

bool WriteEncapsulatedDocument(std::string_view berHex, int64_t base, std::string& document) {
    try {
        std::string doc;
        // Room for the content and the tags of a few elements; a larger document grows.
        const size_t room = std::min(berHex.size() + 1024, DocumentWriter::ChunkSize + 4096);
        DocumentWriter writer([&doc](std::string_view part) { doc += part; }, room);
        Scanner scanner{HexDigits(berHex)};
        LevelTracker tracker(scanner.OctetCount());
        writer.Begin(scanner.OctetCount());
        OutputList r;
        while (scanner.Next(r)) {
            tracker.Assign(r);
            if (!r.IsEndOfContents()) {
                r.Pos += base;
                r.LenPos += base;
                r.DatPos += base;
            }
            writer.Write(r);
        }
        writer.Finish(scanner.Statistics(), DecoderStatus{});
        document.swap(doc);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace Asn1Ber
