// DecodedSide: one side's decoding in compact records, with its element tree.
#include "Asn1Compare.h"

#include "Asn1BerScan.h"
#include "GenRout.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Asn1Compare {

namespace {

constexpr int64_t MostOctets = int64_t(1) << 31; // so that every digit offset fits 32 bits

uint32_t Narrow(int64_t value) {
    if (value < 0 || value > int64_t(std::numeric_limits<uint32_t>::max()))
        throw std::length_error("too large to compare");
    return uint32_t(value);
}

} // namespace

DecodedSide::DecodedSide(Asn1Ber::ScanResult&& scan) {
    Reserve(int64_t(scan.Text.size() / 2));
    Builder b;
    for (const auto& r : scan.List)
        Add(r, scan.Text, b);
    Finish(b);
    Statistics = scan.Statistics;
    // The content offsets count from the text's start, wherever a move puts it.
    Text = std::move(scan.Text);
    HashContents();
}

DecodedSide DecodedSide::FromHex(std::string_view hexText) {
    DecodedSide side;
    side.Text = GenRout::NormalizeHex(hexText, true);
    if (int64_t(side.Text.size() / 2) >= MostOctets)
        throw std::length_error("too large to compare");
    Asn1Ber::Scanner scanner{Asn1Ber::HexDigits(side.Text)};
    Asn1Ber::LevelTracker tracker(scanner.OctetCount());
    side.Reserve(scanner.OctetCount());
    Builder b;
    Asn1Ber::OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        side.Add(r, side.Text, b);
    }
    side.Finish(b);
    side.Statistics = scanner.Statistics();
    side.HashContents();
    return side;
}

// Every element but a last cut one takes two octets or more; room for that many is taken
// up front, up to a bound, so that the arrays seldom grow by copying. Untouched pages cost
// no memory.
void DecodedSide::Reserve(int64_t octets) {
    if (octets >= MostOctets) throw std::length_error("too large to compare");
    constexpr int64_t MostReserved = int64_t(1) << 22;
    const auto n = size_t(std::min(octets / 2 + 1, MostReserved));
    Elements.reserve(n);
    ParentOf.reserve(n);
    DepthOf.reserve(n);
    SiblingOf.reserve(n);
    EndOf.reserve(n);
}

// Nests the elements as the result document does: a record at level L closes the open
// constructed elements down to L of them and becomes a child of the innermost one left.
void DecodedSide::Add(const Asn1Ber::OutputList& r, std::string_view text, Builder& b) {
    if (r.IsEndOfContents()) {
        // It closes the innermost indefinite length still open, which has its level.
        if (!b.OpenIndefinite.empty()) {
            Element& open = Elements[size_t(b.OpenIndefinite.back())];
            if (uint64_t(open.EocLevel) == r.EocLevel) {
                open.Closed = true;
                b.OpenIndefinite.pop_back();
            }
        }
        EndsOfContents.push_back(
            {ElementIndex(Elements.size()), Narrow(int64_t(r.EocLevel)), r.Pos + r.StrucLen});
        return;
    }
    if (Elements.size() >= size_t(std::numeric_limits<int32_t>::max() - 1))
        throw std::length_error("too many elements to compare");
    const auto e = ElementIndex(Elements.size());
    Element x{};
    x.DataLen = r.DataLen;
    x.Pos = Narrow(r.Pos);
    x.LenPos = Narrow(r.LenPos);
    x.DatPos = Narrow(r.DatPos);
    x.StrucLen = Narrow(r.StrucLen);
    if (!r.Data.empty() && r.Data.data() >= text.data() &&
        r.Data.data() + r.Data.size() <= text.data() + text.size()) {
        x.DataAt = Narrow(r.Data.data() - text.data());
        x.DataSize = Narrow(int64_t(r.Data.size()));
    }
    x.TagNumber = r.TagNumber;
    x.EocLevel = Narrow(int64_t(r.EocLevel));
    x.TagClass = uint8_t(r.TagClass);
    x.TagForm = uint8_t(r.TagForm);
    x.Indefinite = r.Indefinite ? 1 : 0;
    x.Stop = r.Stop;
    Elements.push_back(x);
    if (r.Indefinite && r.Stop == Asn1Ber::StopReason::None) b.OpenIndefinite.push_back(e);

    const auto level = size_t(std::max<int64_t>(r.Level, 0));
    while (b.Opened.size() > level) {
        EndOf[size_t(b.Opened.back().Element)] = e;
        b.Opened.pop_back();
    }
    ParentOf.push_back(b.Opened.empty() ? NoElement : b.Opened.back().Element);
    DepthOf.push_back(int32_t(b.Opened.size()));
    SiblingOf.push_back(b.Opened.empty() ? b.TopChildren++ : b.Opened.back().Children++);
    EndOf.push_back(e + 1);
    if (r.TagForm == 1) b.Opened.push_back({e, 0});
}

void DecodedSide::Finish(Builder& b) {
    const auto count = ElementIndex(Elements.size());
    while (!b.Opened.empty()) {
        EndOf[size_t(b.Opened.back().Element)] = count;
        b.Opened.pop_back();
    }
}

int64_t DecodedSide::EndOffset(ElementIndex e) const {
    const int64_t inputLength = Statistics.InputDataLength;
    const Element& r = Elements[size_t(e)];
    const ElementIndex next = SubtreeEnd(e);
    const Element& last = Elements[size_t(next - 1)];
    int64_t end = int64_t(last.Pos) + last.StrucLen;
    if (!r.Indefinite && r.DatPos > 0)
        end = std::max(end, r.DatPos + std::min(r.DataLen, inputLength - r.DatPos));
    if (r.Indefinite) {
        // Its end-of-contents record follows the last record of its subtree, after those
        // of the indefinite elements inside that close with it.
        auto it = std::lower_bound(
            EndsOfContents.begin(), EndsOfContents.end(), next,
            [](const EndOfContents& c, ElementIndex before) { return c.Before < before; });
        for (; it != EndsOfContents.end() && it->Before == next; ++it) {
            if (it->EocLevel == r.EocLevel) {
                end = it->End;
                break;
            }
        }
    }
    return std::min(end, inputLength);
}

bool DecodedSide::ContentCut(ElementIndex e) const {
    const Element& x = Elements[size_t(e)];
    using Asn1Ber::StopReason;
    if (x.Stop == StopReason::ContentPastEnd || x.Stop == StopReason::EndOfContentsMissing)
        return true;
    if (x.Stop != StopReason::None) return false;
    if (x.Indefinite) return !x.Closed;
    return x.DataLen > Statistics.InputDataLength - int64_t(x.DatPos);
}

int64_t DecodedSide::ContentPresent(ElementIndex e) const {
    const Element& x = Elements[size_t(e)];
    using Asn1Ber::StopReason;
    const int64_t inputLength = Statistics.InputDataLength;
    if (x.Stop == StopReason::EndOfContentsMissing) return int64_t(x.Pos) + x.StrucLen - x.DatPos;
    if (x.Stop != StopReason::None && x.Stop != StopReason::ContentPastEnd) return 0;
    if (ContentCut(e)) return inputLength - int64_t(x.DatPos);
    return x.Indefinite ? EndOffset(e) - x.DatPos : x.DataLen;
}

Asn1Ber::ScanStop DecodedSide::EndedShort() const {
    Asn1Ber::ScanStop stop = Stop();
    if (stop.Stopped() || Elements.empty()) return stop;
    // An element that the end cuts holds every later one: those are the last element's
    // enclosing ones. The outermost names the reason.
    for (ElementIndex e = ElementIndex(Elements.size()) - 1; e != NoElement; e = Parent(e)) {
        const Element& x = Elements[size_t(e)];
        if (x.TagForm != 1 || !ContentCut(e)) continue;
        stop.Reason = x.Indefinite ? Asn1Ber::StopReason::EndOfContentsMissing
                                   : Asn1Ber::StopReason::ContentPastEnd;
        stop.Offset = stop.InputLength;
    }
    return stop;
}

std::string_view DecodedSide::HeaderDigits(ElementIndex e) const {
    const Element& r = Elements[size_t(e)];
    const int64_t octets =
        r.DatPos > r.Pos ? int64_t(r.DatPos) - r.Pos : std::min<int64_t>(r.StrucLen, 16);
    const std::string_view text = Text;
    const auto from = size_t(r.Pos) * 2;
    if (from >= text.size()) return {};
    return text.substr(from, size_t(octets) * 2);
}

} // namespace Asn1Compare
