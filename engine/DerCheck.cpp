#include "DerCheck.h"

#include "Asn1BerScan.h"
#include "GenRout.h"

#include <algorithm>
#include <array>

namespace Asn1Ber {

namespace {

constexpr std::array<const char*, Der::Count> ProblemTexts = {
    "tag number not in the shortest form",
    "length not in the shortest form",
    "indefinite length",
    "string type in the constructed form",
    "BOOLEAN other than 00 or FF",
    "INTEGER has a superfluous leading octet",
    "ENUMERATED has a superfluous leading octet",
    "BIT STRING without its unused-bits octet",
    "BIT STRING unused-bits count above 7",
    "empty BIT STRING with unused bits",
    "BIT STRING unused bits not zero",
    "UTCTime not ending in Z",
    "UTCTime without seconds",
    "GeneralizedTime not ending in Z",
    "GeneralizedTime without seconds",
    "GeneralizedTime with a decimal comma",
    "GeneralizedTime decimal point without digits",
    "GeneralizedTime fraction with trailing zeros",
    "SET elements not in DER order",
    "octets after the end of the PDU",
};

constexpr int32_t Boolean = 1, Integer = 2, BitString = 3, Enumerated = 10, Set = 17;
constexpr int32_t UtcTime = 23, GeneralizedTime = 24;

// The universal types that DER allows only in the primitive form: BIT STRING, OCTET
// STRING, ObjectDescriptor, the restricted character strings and the two times.
bool IsStringType(int32_t tagNumber) {
    return tagNumber == 3 || tagNumber == 4 || tagNumber == 7 || tagNumber == 12 ||
           (tagNumber >= 18 && tagNumber <= 28) || tagNumber == 30;
}

bool IdentifierWhole(const OutputList& r) {
    return r.Stop != StopReason::IdentifierCut && r.Stop != StopReason::TagNumberTooLong &&
           r.Stop != StopReason::TagNumberTooLarge;
}

bool LengthWhole(const OutputList& r) {
    switch (r.Stop) {
    case StopReason::None:
    case StopReason::ContentPastEnd:
    case StopReason::EndOfContentsMissing:
        return true;
    default:
        return false;
    }
}

// A time's content split at its zone: BodyEnd is where a final Z or a final +hhmm or
// -hhmm offset begins (the end when there is neither); Zulu tells whether it is a Z.
struct TimeParts {
    int64_t BodyEnd = 0;
    bool Zulu = false;
};

} // namespace

const char* DerProblemText(DerFlags flag) {
    for (int bit = 0; bit < Der::Count; ++bit)
        if (flag == DerFlags(1) << bit) return ProblemTexts[size_t(bit)];
    return "";
}

std::vector<const char*> DerProblemTexts(DerFlags flags) {
    std::vector<const char*> texts;
    for (int bit = 0; bit < Der::Count; ++bit)
        if (flags & (DerFlags(1) << bit)) texts.push_back(ProblemTexts[size_t(bit)]);
    return texts;
}

uint8_t DerOctets::At(int64_t at) const {
    if (!IsHex) return static_cast<uint8_t>(S[size_t(at)]);
    const size_t i = size_t(at) * 2;
    return GenRout::OctetFromDigits(S[i], S[i + 1]);
}

DerChecker::DerChecker(DerOctets octets, bool singlePdu) : O(octets), SinglePdu(singlePdu) {}

void DerChecker::Add(const OutputList& r) {
    const uint64_t index = Index++;
    NoteCut(r);
    CloseSets(r.Level, r.Pos);
    if (r.IsEndOfContents()) return;
    if (!Sets.empty() && Sets.back().Level == r.Level - 1) AddToSet(Sets.back(), r);
    DerFlags flags = HeaderProblems(r) | ContentProblems(r);
    if (SinglePdu && r.Level == 0) {
        if (SeenTopLevel && !TrailingFound) {
            flags |= Der::TrailingOctets;
            TrailingFound = true;
        }
        SeenTopLevel = true;
    }
    // A SET's own finding is kept even without a problem yet: its order is known only
    // once its last element has ended.
    if (r.TagClass == 0 && r.TagForm == 1 && r.TagNumber == Set && LengthWhole(r)) {
        OpenSet set;
        set.Level = r.Level;
        set.Slot = Findings.size();
        // A content reaching past the input ends one octet after it, so the SET counts as cut.
        const int64_t room = O.Size() - r.DatPos;
        set.End = r.Indefinite ? -1 : r.DataLen > room ? O.Size() + 1 : r.DatPos + r.DataLen;
        Findings.push_back({index, flags});
        Sets.push_back(std::move(set));
    } else if (flags != 0) {
        Findings.push_back({index, flags});
    }
}

std::vector<DerFinding> DerChecker::Finish() {
    const int64_t n = O.Size();
    while (!Sets.empty()) {
        OpenSet& set = Sets.back();
        // A SET still open at the end is whole when its definite content ends there and
        // the input cuts nothing inside it; its last element is compared only then.
        const bool whole = !CutAtEnd && OpenIndefinite == 0 && set.End == n;
        CloseSet(set, n, whole);
        Sets.pop_back();
    }
    std::erase_if(Findings, [](const DerFinding& f) { return f.Flags == 0; });
    return std::move(Findings);
}

// Whether the input's end cuts an element: the scan stopped, an indefinite element lacks
// its end-of-contents, or a definite constructed one reaches past the end.
void DerChecker::NoteCut(const OutputList& r) {
    if (r.Stop != StopReason::None) CutAtEnd = true;
    if (r.IsEndOfContents()) {
        if (OpenIndefinite > 0) --OpenIndefinite;
    } else if (r.TagForm == 1 && r.Stop == StopReason::None) {
        if (r.Indefinite)
            ++OpenIndefinite;
        else if (r.DataLen > O.Size() - r.DatPos)
            CutAtEnd = true;
    }
}

DerFlags DerChecker::HeaderProblems(const OutputList& r) const {
    if (!IdentifierWhole(r)) return 0;
    DerFlags flags = 0;
    const int64_t identifierOctets =
        r.Stop == StopReason::LengthMissing ? r.StrucLen : r.LenPos - r.Pos;
    if (identifierOctets > 1 && (r.TagNumber < 31 || O.At(r.Pos + 1) == 0x80))
        flags |= Der::TagNotShortest;
    if (r.TagClass == 0 && r.TagForm == 1 && IsStringType(r.TagNumber))
        flags |= Der::ConstructedString;
    if (!LengthWhole(r)) return flags;
    const uint8_t first = O.At(r.LenPos);
    if (first == 0x80)
        flags |= Der::IndefiniteLength;
    else if (first > 0x80 && (r.DataLen < 128 || O.At(r.LenPos + 1) == 0))
        flags |= Der::LengthNotShortest;
    return flags;
}

namespace {

TimeParts SplitZone(const DerOctets& o, int64_t from, int64_t to) {
    if (to > from && o.At(to - 1) == 'Z') return {to - 1, true};
    if (to - from >= 5 && (o.At(to - 5) == '+' || o.At(to - 5) == '-')) return {to - 5, false};
    return {to, false};
}

DerFlags UtcTimeProblems(const DerOctets& o, int64_t from, int64_t to) {
    const TimeParts t = SplitZone(o, from, to);
    DerFlags flags = t.Zulu ? 0 : Der::UtcTimeNotZ;
    // YYMMDDhhmmss: seconds make twelve digits.
    if (t.BodyEnd - from < 12) flags |= Der::UtcTimeNoSeconds;
    return flags;
}

DerFlags GeneralizedTimeProblems(const DerOctets& o, int64_t from, int64_t to) {
    const TimeParts t = SplitZone(o, from, to);
    DerFlags flags = t.Zulu ? 0 : Der::GeneralizedTimeNotZ;
    int64_t point = from;
    while (point < t.BodyEnd && o.At(point) != '.' && o.At(point) != ',')
        ++point;
    // YYYYMMDDhhmmss: seconds make fourteen digits before any fraction.
    if (point - from < 14) flags |= Der::GeneralizedTimeNoSeconds;
    if (point == t.BodyEnd) return flags;
    if (o.At(point) == ',') flags |= Der::GeneralizedTimeComma;
    if (point + 1 == t.BodyEnd)
        flags |= Der::GeneralizedTimeEmptyFraction;
    else if (o.At(t.BodyEnd - 1) == '0')
        flags |= Der::GeneralizedTimeFractionZeros;
    return flags;
}

DerFlags BitStringProblems(const DerOctets& o, int64_t from, int64_t to) {
    if (to == from) return Der::BitStringNoUnusedCount;
    const uint8_t unused = o.At(from);
    if (unused > 7) return Der::BitStringUnusedAbove7;
    if (to - from == 1) return unused > 0 ? Der::BitStringEmptyWithUnused : 0;
    const auto mask = static_cast<uint8_t>((1u << unused) - 1);
    return (o.At(to - 1) & mask) != 0 ? Der::BitStringUnusedBitsSet : 0;
}

// Nine leading bits all equal: the first octet adds nothing to the two's complement value.
bool SuperfluousLeadingOctet(const DerOctets& o, int64_t from, int64_t to) {
    if (to - from < 2) return false;
    const uint8_t a = o.At(from), b = o.At(from + 1);
    return (a == 0x00 && b < 0x80) || (a == 0xFF && b >= 0x80);
}

} // namespace

DerFlags DerChecker::ContentProblems(const OutputList& r) const {
    if (r.Stop != StopReason::None || r.TagClass != 0 || r.TagForm != 0) return 0;
    const int64_t from = r.DatPos, to = r.Pos + r.StrucLen;
    switch (r.TagNumber) {
    case Boolean:
        return to - from == 1 && (O.At(from) == 0x00 || O.At(from) == 0xFF) ? 0 : Der::BooleanValue;
    case Integer:
        return SuperfluousLeadingOctet(O, from, to) ? Der::IntegerLeadingOctet : 0;
    case Enumerated:
        return SuperfluousLeadingOctet(O, from, to) ? Der::EnumeratedLeadingOctet : 0;
    case BitString:
        return BitStringProblems(O, from, to);
    case UtcTime:
        return UtcTimeProblems(O, from, to);
    case GeneralizedTime:
        return GeneralizedTimeProblems(O, from, to);
    default:
        return 0;
    }
}

// Every open SET at this level or deeper ends at octet at, where the record is.
void DerChecker::CloseSets(int64_t level, int64_t at) {
    while (!Sets.empty() && Sets.back().Level >= level) {
        CloseSet(Sets.back(), at, true);
        Sets.pop_back();
    }
}

// The last element ends at octet at; lastWhole is false when the input cut it, so that it
// is not compared. By tag when all tags differ (a SET), else by encodings (a SET OF).
void DerChecker::CloseSet(OpenSet& set, int64_t at, bool lastWhole) {
    if (lastWhole && set.PrevStart >= 0 && !InOrder(set.PrevStart, set.LastStart, at))
        set.EncodingsAscend = false;
    if (!set.TagsAscend && (!set.EncodingsAscend || !set.SameTag))
        Findings[set.Slot].Flags |= Der::SetOrder;
}

void DerChecker::AddToSet(OpenSet& set, const OutputList& r) {
    if (set.PrevStart >= 0 && !InOrder(set.PrevStart, set.LastStart, r.Pos))
        set.EncodingsAscend = false;
    set.PrevStart = set.LastStart;
    set.LastStart = r.Pos;
    if (!IdentifierWhole(r)) return;
    if (set.PrevStart >= 0) {
        const bool same = r.TagClass == set.LastClass && r.TagNumber == set.LastNumber;
        const bool after = r.TagClass > set.LastClass ||
                           (r.TagClass == set.LastClass && r.TagNumber > set.LastNumber);
        set.SameTag = set.SameTag || same;
        set.TagsAscend = set.TagsAscend && after;
    }
    set.LastClass = r.TagClass;
    set.LastNumber = r.TagNumber;
    // In the order of encodings, equal tags stand side by side but for one in the
    // primitive and one in the constructed form: the primitive ones come first.
    if (set.SameTag || !set.EncodingsAscend) return;
    const uint64_t tag = uint64_t(uint32_t(r.TagClass)) << 32 | uint32_t(r.TagNumber);
    if (r.TagForm == 0)
        set.PrimitiveTags.insert(tag);
    else if (set.PrimitiveTags.contains(tag))
        set.SameTag = true;
}

// Whether the encoding [a, b) comes before or equals [b, end), compared as octet strings
// with the shorter padded by trailing zeros. It stops at the first octet that differs.
bool DerChecker::InOrder(int64_t a, int64_t b, int64_t end) const {
    const int64_t first = b - a, second = end - b;
    const int64_t common = std::min(first, second);
    for (int64_t k = 0; k < common; ++k) {
        const uint8_t x = O.At(a + k), y = O.At(b + k);
        if (x != y) return x < y;
    }
    for (int64_t k = common; k < first; ++k)
        if (O.At(a + k) != 0) return false;
    return true;
}

namespace {

template <class Source>
std::vector<DerFinding> FindingsOf(Source source, DerOctets octets, bool singlePdu) {
    ScannerOf<Source> scanner(std::move(source));
    LevelTracker tracker(scanner.OctetCount());
    DerChecker checker(octets, singlePdu);
    OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        checker.Add(r);
    }
    return checker.Finish();
}

} // namespace

std::vector<DerFinding> DerFindingsOfHex(std::string_view cleanHex, bool singlePdu) {
    return FindingsOf(HexDigits(cleanHex), DerOctets::Hex(cleanHex), singlePdu);
}

std::vector<DerFinding> DerFindingsOfOctets(std::string_view octets, bool singlePdu) {
    return FindingsOf(RawOctets(octets), DerOctets::Raw(octets), singlePdu);
}

std::vector<DerFlags> CheckDer(const std::vector<OutputList>& list, std::string_view cleanHex) {
    DerChecker checker(DerOctets::Hex(cleanHex));
    for (const OutputList& r : list)
        checker.Add(r);
    std::vector<DerFlags> flags(list.size(), 0);
    for (const DerFinding& f : checker.Finish())
        flags[size_t(f.Index)] = DerFlags(f.Flags);
    return flags;
}

} // namespace Asn1Ber
