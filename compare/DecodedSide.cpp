// DecodedSide: one side's decoding in compact records, with its element tree.
#include "Asn1Compare.h"

#include "Asn1BerScan.h"
#include "Encapsulated.h"
#include "GenRout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Asn1Compare {

namespace {

constexpr int64_t MostOctets = int64_t(1) << 31; // so that every offset fits 32 bits

uint32_t Narrow(int64_t value) {
    if (value < 0 || value > int64_t(std::numeric_limits<uint32_t>::max()))
        throw std::length_error("too large to compare");
    return uint32_t(value);
}

// The sum of n octets (at most 64) from p, eight at a time in 16-bit lanes; far tells that
// one of them is Escape.
uint32_t SumSteps(const uint8_t* p, size_t n, bool& far) {
    constexpr uint64_t Low = 0x00FF00FF00FF00FFULL, Ones = 0x0101010101010101ULL;
    constexpr uint64_t Highs = 0x8080808080808080ULL;
    uint64_t lanes = 0, escapes = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x = 0;
        std::memcpy(&x, p + i, 8);
        lanes += (x & Low) + ((x >> 8) & Low);
        const uint64_t inverse = ~x; // an Escape octet is a zero octet here
        escapes |= (inverse - Ones) & ~inverse & Highs;
    }
    auto sum = uint32_t((lanes * 0x0001000100010001ULL) >> 48);
    for (; i < n; ++i) {
        sum += p[i];
        escapes |= p[i] == 0xFF ? 1 : 0;
    }
    far = far || escapes != 0;
    return sum;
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

// The octets are made from the text's digits directly, without a cleaned copy of the text:
// an odd count of digits is read as if a 0 stood before the first.
DecodedSide DecodedSide::FromHex(std::string_view hexText, bool openContents) {
    const size_t digits = GenRout::HexDigitCount(hexText);
    const size_t pad = digits % 2;
    if (int64_t((digits + pad) / 2) >= MostOctets) throw std::length_error("too large to compare");
    std::string octets((digits + pad) / 2, '\0');
    size_t nibble = pad;
    for (const char c : hexText) {
        if (!GenRout::IsHexDigit(c)) continue;
        const uint8_t value = GenRout::OctetFromDigits('0', c);
        char& octet = octets[nibble / 2];
        octet = char(nibble % 2 == 0 ? value << 4 : uint8_t(octet) | value);
        ++nibble;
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
    const auto holder = ElementIndex(Steps.size()) - 1;
    AddNode(holder, b);
    Blocks.back().Holders |= uint64_t(1) << (size_t(holder) % BlockSize);
    inner.emplace_back(content.substr(size_t(offset)), r.DatPos + offset, int32_t(b.Opened.size()));
}

// Every element but a last cut one takes two octets or more; room for that many is taken
// up front, up to a bound, so that the arrays seldom grow by copying. Untouched pages cost
// no memory.
void DecodedSide::Reserve(int64_t octets) {
    constexpr int64_t MostReserved = int64_t(1) << 22;
    const auto n = size_t(std::min(octets / 2 + 1, MostReserved));
    Steps.reserve(n);
    Rises.reserve(n);
    Blocks.reserve(n / BlockSize + 1);
}

// Nests the elements as the result document does: a record at level L closes the open
// constructed elements down to L of them and becomes a child of the innermost one left.
void DecodedSide::Add(const Asn1Ber::OutputList& r, Builder& b) {
    if (r.IsEndOfContents()) {
        // It closes the innermost indefinite length still open, which has its level.
        if (!b.Awaiting.empty() && b.Awaiting.back().EocLevel == r.EocLevel) {
            Ends[b.Awaiting.back().Slot] = Narrow(r.Pos + r.StrucLen);
            b.Awaiting.pop_back();
        }
        return;
    }
    if (Steps.size() >= size_t(std::numeric_limits<int32_t>::max() - 1))
        throw std::length_error("too many elements to compare");
    const auto e = ElementIndex(Steps.size());
    const uint32_t pos = Narrow(r.Pos);
    if (r.Stop != Asn1Ber::StopReason::None) {
        StoppedAt = e;
        Stopped = r;
        Stopped.Data = {};
        Stopped.EocLevel = 0;
    }
    const auto level = size_t(std::max<int64_t>(r.Level, 0));
    while (b.Opened.size() > level) {
        InsideOf.Set(b.Opened.back().Rank, e - b.Opened.back().Element - 1);
        b.Opened.pop_back();
    }
    const auto depth = int32_t(b.Opened.size());
    if (size_t(e) % BlockSize == 0)
        Blocks.push_back({pos, depth, uint32_t(InsideOf.size()), uint32_t(Ends.size()), 0, 0, 0});
    // The elements stand in the order of their offsets, each one at most one deeper than
    // the one before.
    const int64_t step = e == 0 ? 0 : int64_t(pos) - b.LastPos;
    const int64_t rise = e == 0 ? 0 : int64_t(b.LastDepth) + 1 - depth;
    Steps.push_back(step < Escape ? uint8_t(step) : Escape);
    if (step >= Escape) FarSteps.push_back({e, uint32_t(step)});
    Rises.push_back(rise < Escape ? uint8_t(rise) : Escape);
    if (rise >= Escape) FarRises.push_back({e, uint32_t(rise)});
    b.LastPos = pos;
    b.LastDepth = depth;
    if (r.Indefinite && r.Stop == Asn1Ber::StopReason::None) {
        b.Awaiting.push_back({Ends.size(), r.EocLevel});
        Ends.push_back(0);
        Blocks.back().Indefinite |= uint64_t(1) << (size_t(e) % BlockSize);
    }
    if (r.TagForm == 1) AddNode(e, b);
}

// Makes the last element added a node, the innermost one open.
void DecodedSide::AddNode(ElementIndex e, Builder& b) {
    Blocks.back().Nodes |= uint64_t(1) << (size_t(e) % BlockSize);
    b.Opened.push_back({e, uint32_t(InsideOf.size())});
    InsideOf.push_back(0);
}

void DecodedSide::Finish(Builder& b) {
    const auto count = ElementIndex(Steps.size());
    while (!b.Opened.empty()) {
        InsideOf.Set(b.Opened.back().Rank, count - b.Opened.back().Element - 1);
        b.Opened.pop_back();
    }
}

// From the first element of e's block, one step per element: a plain sum unless a step
// or a rise of the block is kept apart.
void DecodedSide::BlockSeek(ElementIndex e, int64_t& pos, int32_t& depth) const {
    const size_t k = size_t(e), first = k / BlockSize * BlockSize;
    const Block& block = Blocks[k / BlockSize];
    bool far = false;
    uint32_t steps = SumSteps(Steps.data() + first + 1, k - first, far);
    uint32_t rises = SumSteps(Rises.data() + first + 1, k - first, far);
    if (far) {
        steps = rises = 0;
        for (size_t i = first + 1; i <= k; ++i) {
            steps += Step(ElementIndex(i));
            rises += uint32_t(Rise(ElementIndex(i)));
        }
    }
    pos = int64_t(block.Pos) + steps;
    depth = block.Depth + int32_t(k - first) - int32_t(rises);
}

// The header of an element that the scan read whole is read again as the scanner read it:
// a tag number of at most five octets below 2^31, at most eight length octets.
Asn1Ber::OutputList DecodedSide::RecordAt(ElementIndex e, int64_t pos, int32_t depth) const {
    Asn1Ber::OutputList r;
    if (e == StoppedAt) {
        r = Stopped;
        r.Level = depth;
        return r;
    }
    const auto* o = reinterpret_cast<const uint8_t*>(Octets.data()) + pos;
    r.TagClass = o[0] >> 6;
    r.TagForm = (o[0] >> 5) & 1;
    int64_t k = 1;
    if ((o[0] & 0x1F) != 0x1F) {
        r.TagNumber = o[0] & 0x1F;
    } else {
        uint64_t value = 0;
        uint8_t c = 0;
        do {
            c = o[k++];
            value = value << 7 | (c & 0x7F);
        } while ((c & 0x80) != 0);
        r.TagNumber = int32_t(value);
    }
    r.Pos = pos;
    r.LenPos = pos + k;
    const uint8_t first = o[k++];
    if (first < 0x80) {
        r.DataLen = first;
    } else if (first == 0x80) {
        r.Indefinite = true;
    } else {
        uint64_t value = 0;
        for (int n = first & 0x7F; n > 0; --n)
            value = value << 8 | o[k++];
        r.DataLen = int64_t(value);
    }
    r.DatPos = pos + k;
    r.Level = depth;
    // What the scan consumed: the header, and a primitive's content up to its
    // end-of-contents octets (closed right after its content, as it did not stop).
    r.StrucLen = r.TagForm == 1 ? k
                 : r.Indefinite ? int64_t(ClosedEnd(e)) - 2 - pos
                                : k + r.DataLen;
    return r;
}

uint32_t DecodedSide::ClosedEnd(ElementIndex e) const {
    const Block& block = Blocks[size_t(e) / BlockSize];
    if ((block.Indefinite >> (size_t(e) % BlockSize) & 1) == 0) return 0;
    return Ends[block.EndsBefore + Before(block.Indefinite, e)];
}

ElementIndex DecodedSide::Parent(ElementIndex e) const {
    Cursor c(*this);
    const int32_t depth = c.Depth(e);
    if (depth == 0) return NoElement;
    // The elements between a child and its parent are inside the parent, deeper than it.
    ElementIndex p = e - 1;
    while (c.Depth(p) >= depth)
        --p;
    return p;
}

int32_t DecodedSide::SiblingIndex(ElementIndex e) const {
    Cursor c(*this);
    const int32_t depth = c.Depth(e);
    int32_t before = 0;
    for (ElementIndex p = e - 1; p >= 0 && c.Depth(p) >= depth; --p)
        before += c.Depth(p) == depth ? 1 : 0;
    return before;
}

int64_t DecodedSide::EndOffset(ElementIndex e) const {
    const int64_t inputLength = Statistics.InputDataLength;
    const Asn1Ber::OutputList last = Record(SubtreeEnd(e) - 1);
    int64_t end = last.Pos + last.StrucLen;
    const auto r = Record(e);
    if (r.Indefinite) {
        if (const uint32_t closed = ClosedEnd(e); closed != 0) end = closed;
    }
    if (!r.Indefinite && r.DatPos > 0)
        end = std::max(end, r.DatPos + std::min(r.DataLen, inputLength - r.DatPos));
    return std::min(end, inputLength);
}

bool DecodedSide::ContentCut(ElementIndex e, const Asn1Ber::OutputList& r) const {
    using Asn1Ber::StopReason;
    if (r.Stop == StopReason::ContentPastEnd || r.Stop == StopReason::EndOfContentsMissing)
        return true;
    if (r.Stop != StopReason::None) return false;
    if (r.Indefinite) return ClosedEnd(e) == 0;
    return r.DataLen > Statistics.InputDataLength - r.DatPos;
}

int64_t DecodedSide::ContentPresent(ElementIndex e) const {
    const Asn1Ber::OutputList r = Record(e);
    using Asn1Ber::StopReason;
    if (r.Stop == StopReason::EndOfContentsMissing) return r.Pos + r.StrucLen - r.DatPos;
    if (r.Stop != StopReason::None && r.Stop != StopReason::ContentPastEnd) return 0;
    if (ContentCut(e, r)) return Statistics.InputDataLength - r.DatPos;
    return r.Indefinite ? EndOffset(e) - r.DatPos : r.DataLen;
}

Asn1Ber::ScanStop DecodedSide::EndedShort() const {
    Asn1Ber::ScanStop stop = Stop();
    if (stop.Stopped() || Steps.empty()) return stop;
    // An element that the end cuts holds every later one: those are the last element's
    // enclosing ones, each the nearest one before less deep than the one it encloses. The
    // outermost names the reason.
    Cursor at(*this);
    const auto last = ElementIndex(Steps.size()) - 1;
    int32_t enclosing = at.Depth(last) + 1;
    for (ElementIndex e = last; e >= 0 && enclosing > 0; --e) {
        if (at.Depth(e) >= enclosing) continue;
        enclosing = at.Depth(e);
        const Asn1Ber::OutputList r = at.Record(e);
        if (r.TagForm != 1 || !ContentCut(e, r)) continue;
        stop.Reason = r.Indefinite ? Asn1Ber::StopReason::EndOfContentsMissing
                                   : Asn1Ber::StopReason::ContentPastEnd;
        stop.Offset = stop.InputLength;
    }
    return stop;
}

std::string_view DecodedSide::HeaderOctets(const Asn1Ber::OutputList& r) const {
    const int64_t octets = r.DatPos > 0 ? r.DatPos - r.Pos : std::min<int64_t>(r.StrucLen, 16);
    const std::string_view all = Octets;
    if (size_t(r.Pos) >= all.size()) return {};
    return all.substr(size_t(r.Pos), size_t(octets));
}

std::string_view DecodedSide::ContentOctets(const Asn1Ber::OutputList& r) const {
    if (r.TagForm == 1 || r.DatPos == 0) return {};
    // A content past the end of the input is there up to the end; else the scan consumed
    // it (up to its end-of-contents, for an indefinite length).
    const int64_t end = r.Stop == Asn1Ber::StopReason::ContentPastEnd ? Statistics.InputDataLength
                                                                      : r.Pos + r.StrucLen;
    if (end <= r.DatPos) return {};
    return std::string_view(Octets).substr(size_t(r.DatPos), size_t(end - r.DatPos));
}

} // namespace Asn1Compare
