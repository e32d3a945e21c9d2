// DecodedSide: one side's decoding in compact records, with its element tree.
#include "Asn1Compare.h"

#include "Asn1BerScan.h"
#include "Encapsulated.h"
#include "GenRout.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Asn1Compare {

namespace {

constexpr int64_t MostOctets = int64_t(1) << 31; // so that every offset fits 32 bits
constexpr uint32_t LongLength = std::numeric_limits<uint32_t>::max();

uint32_t Narrow(int64_t value) {
    if (value < 0 || value > int64_t(std::numeric_limits<uint32_t>::max()))
        throw std::length_error("too large to compare");
    return uint32_t(value);
}

uint8_t NarrowSmall(int64_t value) {
    if (value < 0 || value > 255) throw std::length_error("too large to compare");
    return uint8_t(value);
}

} // namespace

// Its scanner, its levels, where it starts in the input and the depth of its top-level
// elements.
struct DecodedSide::ContentScan {
    ContentScan(std::string_view ber, int64_t base, int32_t depth)
        : Scanner(Asn1Ber::RawOctets(ber, false)), Tracker(int64_t(ber.size())), Base(base),
          Depth(depth) {}
    Asn1Ber::ScannerOf<Asn1Ber::RawOctets> Scanner;
    Asn1Ber::LevelTracker Tracker;
    int64_t Base;
    int32_t Depth;
};

DecodedSide DecodedSide::FromOctets(std::string octets, bool openContents) {
    if (int64_t(octets.size()) >= MostOctets) throw std::length_error("too large to compare");
    DecodedSide side;
    side.Octets = std::move(octets);
    side.Scan(openContents);
    return side;
}

DecodedSide DecodedSide::FromHex(std::string_view hexText, bool openContents) {
    std::string octets;
    {
        const std::string clean = GenRout::NormalizeHex(hexText, true);
        if (int64_t(clean.size() / 2) >= MostOctets)
            throw std::length_error("too large to compare");
        octets.resize(clean.size() / 2);
        for (size_t i = 0; i < octets.size(); ++i)
            octets[i] = char(GenRout::OctetFromDigits(clean[2 * i], clean[2 * i + 1]));
    }
    return FromOctets(std::move(octets), openContents);
}

// The scan reads the octets themselves, writing no digits: contents are found again by
// their offsets. The BER inside a content is read whole right after its holder, innermost
// first, so that the elements keep the order of their offsets.
void DecodedSide::Scan(bool openContents) {
    Asn1Ber::ScannerOf<Asn1Ber::RawOctets> scanner{Asn1Ber::RawOctets(Octets, false)};
    Asn1Ber::LevelTracker tracker(scanner.OctetCount());
    Reserve(scanner.OctetCount());
    Builder b;
    std::vector<ContentScan> inner;
    Asn1Ber::OutputList r;
    for (;;) {
        bool last = false;
        if (inner.empty()) {
            if (!scanner.Next(r)) break;
            tracker.Assign(r);
        } else if (!NextInner(inner, r, last)) {
            continue;
        }
        Add(r, b);
        // A holder that ends its BER closes that BER's scan first: a chain of contents, each
        // holding the next, keeps one scan open, not one per link.
        if (last) inner.pop_back();
        if (openContents) OpenContent(r, inner, b);
    }
    Finish(b);
    Statistics = scanner.Statistics();
    HashContents();
}

// The next record of the innermost content being read, its offsets counted in the input and
// its level in the tree; false (and that scan closed) at its end. last tells that the record
// ends the content.
bool DecodedSide::NextInner(std::vector<ContentScan>& inner, Asn1Ber::OutputList& r, bool& last) {
    ContentScan& in = inner.back();
    if (!in.Scanner.Next(r)) {
        inner.pop_back();
        return false;
    }
    in.Tracker.Assign(r);
    last = !r.IsEndOfContents() && r.Pos + r.StrucLen == in.Scanner.OctetCount();
    r.Pos += in.Base;
    r.LenPos += in.Base;
    r.DatPos += in.Base;
    r.Level += in.Depth;
    return true;
}

// Opens the content of the element just added when it holds BER: the element becomes the
// parent of that BER's elements.
void DecodedSide::OpenContent(const Asn1Ber::OutputList& r, std::vector<ContentScan>& inner,
                              Builder& b) {
    if (r.IsEndOfContents() || r.Stop != Asn1Ber::StopReason::None || r.Indefinite ||
        !Asn1Ber::MayEncapsulate(r.TagClass, r.TagForm, r.TagNumber) ||
        r.DataLen > int64_t(Octets.size()) - r.DatPos)
        return;
    const std::string_view content =
        std::string_view(Octets).substr(size_t(r.DatPos), size_t(r.DataLen));
    int64_t offset = 0;
    if (!Asn1Ber::FindEncapsulatedBerInOctets(r.TagNumber, content, offset)) return;
    if (inner.size() >= MostOpenContents) {
        Capped = true;
        return;
    }
    b.Opened.push_back(ElementIndex(Elements.size()) - 1);
    inner.emplace_back(content.substr(size_t(offset)), r.DatPos + offset, int32_t(b.Opened.size()));
}

// Every element but a last cut one takes two octets or more; room for that many is taken
// up front, up to a bound, so that the arrays seldom grow by copying. Untouched pages cost
// no memory.
void DecodedSide::Reserve(int64_t octets) {
    constexpr int64_t MostReserved = int64_t(1) << 22;
    const auto n = size_t(std::min(octets / 2 + 1, MostReserved));
    Elements.reserve(n);
    DepthOf.reserve(n);
    InsideOf.reserve(n);
}

// Nests the elements as the result document does: a record at level L closes the open
// constructed elements down to L of them and becomes a child of the innermost one left.
void DecodedSide::Add(const Asn1Ber::OutputList& r, Builder& b) {
    if (r.IsEndOfContents()) {
        // It closes the innermost indefinite length still open, which has its level.
        if (!b.Awaiting.empty() && b.Awaiting.back().EocLevel == r.EocLevel) {
            Element& open = Elements[size_t(b.Awaiting.back().Element)];
            open.Bits |= ClosedBit;
            open.Length = Narrow(r.Pos + r.StrucLen);
            b.Awaiting.pop_back();
        }
        return;
    }
    if (Elements.size() >= size_t(std::numeric_limits<int32_t>::max() - 1))
        throw std::length_error("too many elements to compare");
    const auto e = ElementIndex(Elements.size());
    Element x{};
    x.Pos = Narrow(r.Pos);
    if (r.Stop != Asn1Ber::StopReason::None) StoppedStrucLen = r.StrucLen;
    x.TagNumber = r.TagNumber;
    if (r.LenPos > 0) x.IdentifierOctets = NarrowSmall(r.LenPos - r.Pos);
    if (r.DatPos > 0) x.LengthOctets = NarrowSmall(r.DatPos - r.LenPos);
    x.Bits = uint8_t((r.TagClass & 3) | (r.TagForm == 1 ? FormBit : 0) |
                     (r.Indefinite ? IndefiniteBit : 0));
    x.Stop = r.Stop;
    if (!r.Indefinite && r.DataLen >= int64_t(LongLength)) {
        x.Bits |= LongBit;
        LongLengths.emplace_back(e, r.DataLen);
    } else if (!r.Indefinite) {
        x.Length = uint32_t(r.DataLen);
    }
    Elements.push_back(x);
    if (r.Indefinite && r.Stop == Asn1Ber::StopReason::None) b.Awaiting.push_back({e, r.EocLevel});

    const auto level = size_t(std::max<int64_t>(r.Level, 0));
    while (b.Opened.size() > level) {
        InsideOf.Set(size_t(b.Opened.back()), e - b.Opened.back() - 1);
        b.Opened.pop_back();
    }
    DepthOf.push_back(int32_t(b.Opened.size()));
    InsideOf.push_back(0);
    if (r.TagForm == 1) b.Opened.push_back(e);
}

void DecodedSide::Finish(Builder& b) {
    const auto count = ElementIndex(Elements.size());
    while (!b.Opened.empty()) {
        InsideOf.Set(size_t(b.Opened.back()), count - b.Opened.back() - 1);
        b.Opened.pop_back();
    }
}

ElementIndex DecodedSide::Parent(ElementIndex e) const {
    const int32_t depth = DepthOf[size_t(e)];
    if (depth == 0) return NoElement;
    // The elements between a child and its parent are inside the parent, deeper than it.
    ElementIndex p = e - 1;
    while (DepthOf[size_t(p)] >= depth)
        --p;
    return p;
}

int32_t DecodedSide::SiblingIndex(ElementIndex e) const {
    const int32_t depth = DepthOf[size_t(e)];
    int32_t before = 0;
    for (ElementIndex p = e - 1; p >= 0 && DepthOf[size_t(p)] >= depth; --p)
        before += DepthOf[size_t(p)] == depth ? 1 : 0;
    return before;
}

int64_t DecodedSide::EndOffset(ElementIndex e) const {
    const int64_t inputLength = Statistics.InputDataLength;
    const Element& x = Elements[size_t(e)];
    const Element& last = Elements[size_t(SubtreeEnd(e) - 1)];
    int64_t end = int64_t(last.Pos) + StrucLen(last);
    const auto r = Record(e);
    if (r.Indefinite && (x.Bits & ClosedBit) != 0) end = x.Length;
    if (!r.Indefinite && r.DatPos > 0)
        end = std::max(end, r.DatPos + std::min(r.DataLen, inputLength - r.DatPos));
    return std::min(end, inputLength);
}

bool DecodedSide::ContentCut(ElementIndex e) const {
    const Element& x = Elements[size_t(e)];
    using Asn1Ber::StopReason;
    if (x.Stop == StopReason::ContentPastEnd || x.Stop == StopReason::EndOfContentsMissing)
        return true;
    if (x.Stop != StopReason::None) return false;
    if ((x.Bits & IndefiniteBit) != 0) return (x.Bits & ClosedBit) == 0;
    const int64_t datPos = int64_t(x.Pos) + x.IdentifierOctets + x.LengthOctets;
    return DataLen(x, e) > Statistics.InputDataLength - datPos;
}

int64_t DecodedSide::ContentPresent(ElementIndex e) const {
    const Element& x = Elements[size_t(e)];
    using Asn1Ber::StopReason;
    const int64_t datPos = int64_t(x.Pos) + x.IdentifierOctets + x.LengthOctets;
    if (x.Stop == StopReason::EndOfContentsMissing) return int64_t(x.Pos) + StrucLen(x) - datPos;
    if (x.Stop != StopReason::None && x.Stop != StopReason::ContentPastEnd) return 0;
    if (ContentCut(e)) return Statistics.InputDataLength - datPos;
    return (x.Bits & IndefiniteBit) != 0 ? EndOffset(e) - datPos : DataLen(x, e);
}

Asn1Ber::ScanStop DecodedSide::EndedShort() const {
    Asn1Ber::ScanStop stop = Stop();
    if (stop.Stopped() || Elements.empty()) return stop;
    // An element that the end cuts holds every later one: those are the last element's
    // enclosing ones. The outermost names the reason.
    for (ElementIndex e = ElementIndex(Elements.size()) - 1; e != NoElement; e = Parent(e)) {
        const Element& x = Elements[size_t(e)];
        if ((x.Bits & FormBit) == 0 || !ContentCut(e)) continue;
        stop.Reason = (x.Bits & IndefiniteBit) != 0 ? Asn1Ber::StopReason::EndOfContentsMissing
                                                    : Asn1Ber::StopReason::ContentPastEnd;
        stop.Offset = stop.InputLength;
    }
    return stop;
}

std::string_view DecodedSide::HeaderOctets(ElementIndex e) const {
    const Element& x = Elements[size_t(e)];
    const int64_t octets = x.LengthOctets > 0 ? int64_t(x.IdentifierOctets) + x.LengthOctets
                                              : std::min<int64_t>(StrucLen(x), 16);
    const std::string_view all = Octets;
    if (x.Pos >= all.size()) return {};
    return all.substr(x.Pos, size_t(octets));
}

std::string_view DecodedSide::ContentOctets(ElementIndex e) const {
    const Element& x = Elements[size_t(e)];
    if ((x.Bits & FormBit) != 0 || x.LengthOctets == 0) return {};
    const int64_t datPos = int64_t(x.Pos) + x.IdentifierOctets + x.LengthOctets;
    // A content past the end of the input is there up to the end; else the scan consumed
    // it (up to its end-of-contents, for an indefinite length).
    const int64_t end = x.Stop == Asn1Ber::StopReason::ContentPastEnd
                            ? Statistics.InputDataLength
                            : int64_t(x.Pos) + StrucLen(x);
    if (end <= datPos) return {};
    return std::string_view(Octets).substr(size_t(datPos), size_t(end - datPos));
}

} // namespace Asn1Compare
