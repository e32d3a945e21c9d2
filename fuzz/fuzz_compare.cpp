// Compares two PDUs cut from the fuzz input, and the first with itself, and checks the
// aligned rows against plain references: every element of each side stands in exactly one row, in
// element order; aligned elements share class, form and tag number, and a row differs
// exactly where a direct comparison of the two subtrees says they differ; among the children
// of two aligned elements (lists of up to 200), as many pairs are equal as a longest common
// subsequence of equal elements, by the quadratic table, allows, unless the alignment fell
// back to the greedy one; a PDU compared with itself written in lower case, or decoded from
// its octets, gives only equal rows; both reports are valid UTF-8 and the JSON report is
// valid JSON by a strict checker.
//
// The input: a flags octet (bits 0-1: context siblings; bit 2: content only; bit 3: B in
// lower-case digits; bit 4: B is A with the rest put in at an offset; bit 5: put in over A's
// octets instead of between them; bit 6: the BER inside OCTET and BIT STRINGs opened, an
// opened content equal to another of equal elements), two octets with A's length (low first), one
// octet with that offset, then A's octets and the rest.
#include "Asn1Compare.h"
#include "DiffReport.h"
#include "GenRout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Asn1Compare;

namespace {

#define Require(condition) Check((condition), #condition, __LINE__)

// The references and checks below are not what is fuzzed: left without coverage, their
// loops neither slow the runs down nor steer the fuzzer.
#define NoCoverage __attribute__((no_sanitize("coverage")))

void Check(bool condition, const char* what, int line) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d: %s\n", line, what);
    std::abort();
}

// ---- Elements compared directly ----

NoCoverage bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

NoCoverage int DigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Whether the decoding of the side stopped at the element: its last one, when it stopped.
NoCoverage bool StoppedAt(const DecodedSide& side, ElementIndex e) {
    return side.Stop().Stopped() && size_t(e) + 1 == side.ElementCount();
}

// Why the decoding stopped at the element; 0 when it did not.
NoCoverage int CutReason(const DecodedSide& side, ElementIndex e) {
    return StoppedAt(side, e) ? int(side.Stop().Reason) : 0;
}

// The side's record of an element of the input is the scan's, as the side reads it back.
NoCoverage void SameRecord(const Asn1Ber::OutputList& x, const Asn1Ber::OutputList& r) {
    Require(x.TagClass == r.TagClass && x.TagForm == r.TagForm && x.TagNumber == r.TagNumber);
    Require(x.Pos == r.Pos && x.LenPos == r.LenPos && x.DatPos == r.DatPos);
    Require(x.DataLen == r.DataLen && x.Indefinite == r.Indefinite && x.Stop == r.Stop);
    Require(x.StrucLen == r.StrucLen && x.Level == std::max<int64_t>(r.Level, 0));
}

// For each element of a decoding (end-of-contents records left out), whether it has an
// indefinite length closed by an end-of-contents record of its level later in the scan. The
// elements of an opened content, which decodes exactly, are all closed; the others are the
// scan's, found by their offsets, and their records are the scan's.
NoCoverage std::vector<uint8_t> ClosedIndefinite(const DecodedSide& side, std::string_view hex) {
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex);
    std::vector<uint8_t> outer;
    std::vector<size_t> records;
    for (size_t i = 0; i < scan.List.size(); ++i) {
        const auto& r = scan.List[i];
        if (r.IsEndOfContents()) continue;
        bool found = false;
        for (size_t k = i + 1; k < scan.List.size() && r.Indefinite && !found; ++k)
            found = scan.List[k].IsEndOfContents() && scan.List[k].EocLevel == r.EocLevel;
        outer.push_back(found ? 1 : 0);
        records.push_back(i);
    }
    std::vector<uint8_t> closed;
    size_t k = 0;
    for (ElementIndex e = 0; e < ElementIndex(side.ElementCount()); ++e) {
        const bool mine = k < records.size() && scan.List[records[k]].Pos == side.Offset(e);
        if (mine) SameRecord(side.Record(e), scan.List[records[k]]);
        closed.push_back(mine ? outer[k++] : 1);
    }
    Require(k == records.size());
    return closed;
}

// How the end of the input cuts a constructed element's content: "" when it does not, else
// the declared length past the end, or "I" for an indefinite length never closed.
NoCoverage std::string EndCut(const DecodedSide& side, const std::vector<uint8_t>& closed,
                              ElementIndex e) {
    const auto& r = side.Record(e);
    if (r.TagForm != 1 || r.Stop != Asn1Ber::StopReason::None) return {};
    if (r.Indefinite) return closed[size_t(e)] ? "" : "I";
    return r.DataLen > side.Stop().InputLength - r.DatPos ? std::to_string(r.DataLen) : "";
}

// Numbers every element of both sides so that two elements get the same number exactly
// when they are equal: the same class, form and tag number, and for a primitive the same
// content octets, held whole by both or cut off the same way (the decoding stopped at both
// for the same reason, with the same declared length, both indefinite or neither); for a
// constructed one, equal children in the same order, a header cut off by both for the
// same reason or by neither, and a content that the end of the input cuts alike.
class EqualityClasses {
public:
    NoCoverage std::vector<uint32_t> Number(const DecodedSide& side,
                                            const std::vector<uint8_t>& closed,
                                            std::vector<std::vector<ElementIndex>>& kids,
                                            std::vector<ElementIndex>& tops) {
        const auto n = ElementIndex(side.ElementCount());
        kids.assign(size_t(n), {});
        tops.clear();
        // Parents by depth: the last element met one level up.
        std::vector<ElementIndex> chain;
        for (ElementIndex e = 0; e < n; ++e) {
            const auto depth = size_t(side.Depth(e));
            Require(depth <= chain.size());
            chain.resize(depth);
            const ElementIndex p = depth == 0 ? NoElement : chain.back();
            Require(p < e);
            if (n <= 256) Require(side.Parent(e) == p);
            chain.push_back(e);
            (p == NoElement ? tops : kids[size_t(p)]).push_back(e);
        }
        auto number = std::vector<uint32_t>(size_t(n));
        for (ElementIndex e = n; e-- > 0;) {
            const auto& r = side.Record(e);
            std::string key = std::to_string(r.TagClass) + ',' + std::to_string(r.TagForm) + ',' +
                              std::to_string(r.TagNumber);
            if (r.TagForm != 1 && side.OpensContent(e)) {
                // An opened content equals another opened one of equal elements.
                key += 'E';
                for (const ElementIndex c : kids[size_t(e)])
                    key += std::to_string(number[size_t(c)]) + ',';
            } else if (r.TagForm == 1) {
                key += 'C' + std::to_string(CutReason(side, e)) + EndCut(side, closed, e) + ':';
                for (const ElementIndex c : kids[size_t(e)])
                    key += std::to_string(number[size_t(c)]) + ',';
            } else if (!StoppedAt(side, e)) {
                key += 'W' + std::string(side.ContentOctets(e));
            } else {
                key += 'S' + std::to_string(int(side.Stop().Reason)) +
                       (r.Indefinite ? "I" : "D" + std::to_string(r.DataLen)) + ':' +
                       std::string(side.ContentOctets(e));
            }
            number[size_t(e)] = Intern(key);
        }
        return number;
    }

private:
    NoCoverage uint32_t Intern(const std::string& key) {
        return Classes.emplace(key, uint32_t(Classes.size())).first->second;
    }
    std::unordered_map<std::string, uint32_t> Classes;
};

struct Side {
    const DecodedSide* Decoded;
    std::vector<uint8_t> Closed;
    std::vector<uint32_t> Class;
    std::vector<std::vector<ElementIndex>> Kids;
    std::vector<ElementIndex> Tops;
};

NoCoverage size_t LcsLength(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<uint16_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j)
            next[j] =
                a[i - 1] == b[j - 1] ? uint16_t(row[j - 1] + 1) : std::max(row[j], next[j - 1]);
        std::swap(row, next);
    }
    return row[b.size()];
}

NoCoverage bool SameIdentity(const Asn1Ber::OutputList& x, const Asn1Ber::OutputList& y) {
    return x.TagClass == y.TagClass && x.TagForm == y.TagForm && x.TagNumber == y.TagNumber;
}

// Every element of each side in one row, in element order; a row's kind matches the cells
// it fills.
NoCoverage void CheckCover(const Comparison& c, size_t countA, size_t countB) {
    size_t nextA = 0, nextB = 0;
    for (const Row& row : c.Rows) {
        Require(row.Left != NoElement || row.Right != NoElement);
        if (row.Left != NoElement) Require(size_t(row.Left) == nextA++);
        if (row.Right != NoElement) Require(size_t(row.Right) == nextB++);
        const bool both = row.Left != NoElement && row.Right != NoElement;
        Require(both == (row.Kind != RowKind::LeftOnly && row.Kind != RowKind::RightOnly));
        Require(row.Kind != RowKind::LeftOnly || row.Right == NoElement);
        Require(row.Kind != RowKind::RightOnly || row.Left == NoElement);
    }
    Require(nextA == countA && nextB == countB);
}

// Aligned rows share identity and differ exactly where the subtrees differ.
NoCoverage void CheckPairs(const Comparison& c, const Side& a, const Side& b) {
    for (const Row& row : c.Rows) {
        if (row.Left == NoElement || row.Right == NoElement) continue;
        const auto& x = a.Decoded->Record(row.Left);
        const auto& y = b.Decoded->Record(row.Right);
        Require(SameIdentity(x, y));
        const bool equal = a.Class[size_t(row.Left)] == b.Class[size_t(row.Right)];
        // Two opened contents are compared inside; one opened against one that holds no BER
        // differs as octets do.
        const bool bothOpened =
            a.Decoded->OpensContent(row.Left) && b.Decoded->OpensContent(row.Right);
        if (x.TagForm != 1 && bothOpened) Require(row.Kind != RowKind::Changed);
        if (x.TagForm != 1 && !bothOpened) Require((row.Kind == RowKind::Changed) == !equal);
        if (x.TagForm == 1)
            Require((row.Kind == RowKind::Changed) ==
                    (CutReason(*a.Decoded, row.Left) != CutReason(*b.Decoded, row.Right) ||
                     EndCut(*a.Decoded, a.Closed, row.Left) !=
                         EndCut(*b.Decoded, b.Closed, row.Right)));
        Require(row.SubtreeDiffers == !equal);
    }
}

// The child rows of the rows [from, to) at one depth: as many equal pairs among them as
// the longest common subsequence of the two child lists.
NoCoverage void CheckEqualPairs(const Comparison& c, const Side& a, const Side& b, size_t from,
                                size_t to, int32_t depth, const std::vector<ElementIndex>& kidsA,
                                const std::vector<ElementIndex>& kidsB) {
    if (kidsA.size() > 200 || kidsB.size() > 200) return;
    size_t equalPairs = 0;
    for (size_t s = from; s < to; s = size_t(c.Rows[s].End)) {
        const Row& row = c.Rows[s];
        Require(row.Depth == depth && size_t(row.End) > s && size_t(row.End) <= to);
        if (row.Left != NoElement && row.Right != NoElement &&
            a.Class[size_t(row.Left)] == b.Class[size_t(row.Right)])
            ++equalPairs;
    }
    std::vector<uint32_t> x, y;
    for (const ElementIndex e : kidsA)
        x.push_back(a.Class[size_t(e)]);
    for (const ElementIndex e : kidsB)
        y.push_back(b.Class[size_t(e)]);
    Require(equalPairs == LcsLength(x, y));
}

NoCoverage void CheckAlignment(const Comparison& c, const Side& a, const Side& b) {
    CheckCover(c, a.Class.size(), b.Class.size());
    CheckPairs(c, a, b);
    // A greedy alignment past the search bound keeps a valid script, not a shortest one;
    // the bound lies far above what inputs of a fuzzer's size can reach.
    if (!c.GreedyAlignment) CheckEqualPairs(c, a, b, 0, c.Rows.size(), 0, a.Tops, b.Tops);
    for (size_t r = 0; r < c.Rows.size(); ++r) {
        const Row& row = c.Rows[r];
        if (row.Left == NoElement || row.Right == NoElement) continue;
        if (a.Decoded->Record(row.Left).TagForm != 1 &&
            !(a.Decoded->OpensContent(row.Left) && b.Decoded->OpensContent(row.Right)))
            continue;
        CheckEqualPairs(c, a, b, r + 1, size_t(row.End), row.Depth + 1, a.Kids[size_t(row.Left)],
                        b.Kids[size_t(row.Right)]);
    }
}

// A PDU against itself: every row aligned to the same element, nothing differing.
NoCoverage void CheckSelf(const Comparison& c, size_t count) {
    Require(c.Rows.size() == count);
    Require(c.Differences.empty() && c.ContentDifferences == 0 && c.EncodingDifferences == 0);
    for (size_t r = 0; r < c.Rows.size(); ++r) {
        const Row& row = c.Rows[r];
        Require(row.Left == ElementIndex(r) && row.Right == ElementIndex(r));
        Require(row.Kind == RowKind::Same && !row.EncodingDiffers && !row.SubtreeDiffers &&
                !row.SubtreeEncodingDiffers);
    }
}

// ---- Reports ----

// Strict UTF-8: no stray continuation octet, no overlong form, no surrogate, nothing past
// U+10FFFF.
NoCoverage bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = uint8_t(s[i]);
        size_t n;
        uint32_t cp, least;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto d = uint8_t(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

// A strict JSON checker: one value with optional white space around it; strings without
// raw control characters, with valid escapes and paired surrogates; numbers in JSON's form.
// Containers are tracked on a stack, so deep nesting costs no call stack.
class JsonChecker {
public:
    explicit JsonChecker(std::string_view text) : S(text) {}

    NoCoverage bool Valid() {
        std::vector<char> open; // '{' or '[' of each open container
        for (Space();;) {
            // A value is due here: a scalar, an empty container, or the start of one.
            if (I >= S.size()) return false;
            const char c = S[I];
            if (c == '{' || c == '[') {
                ++I;
                Space();
                if (I < S.size() && S[I] == (c == '{' ? '}' : ']')) {
                    ++I;
                } else {
                    open.push_back(c);
                    if (c == '{' && !MemberName()) return false;
                    continue;
                }
            } else if (!Scalar()) {
                return false;
            }
            // After a value: close containers until a comma leads to the next value.
            for (;;) {
                Space();
                if (open.empty()) return I == S.size();
                if (I >= S.size()) return false;
                if (S[I] == (open.back() == '{' ? '}' : ']')) {
                    ++I;
                    open.pop_back();
                    continue;
                }
                if (S[I] != ',') return false;
                ++I;
                Space();
                if (open.back() == '{' && !MemberName()) return false;
                break;
            }
        }
    }

private:
    NoCoverage bool Scalar() {
        const char c = S[I];
        if (c == '"') return String();
        if (c == '-' || IsDigit(c)) return Number();
        return Literal("true") || Literal("false") || Literal("null");
    }

    NoCoverage bool MemberName() {
        Space();
        if (!String()) return false;
        Space();
        if (I >= S.size() || S[I] != ':') return false;
        ++I;
        Space();
        return true;
    }

    NoCoverage void Space() {
        while (I < S.size() && (S[I] == ' ' || S[I] == '\t' || S[I] == '\n' || S[I] == '\r'))
            ++I;
    }

    NoCoverage bool Literal(std::string_view word) {
        if (S.substr(I, word.size()) != word) return false;
        I += word.size();
        return true;
    }

    NoCoverage bool Digits() {
        const size_t from = I;
        while (I < S.size() && IsDigit(S[I]))
            ++I;
        return I > from;
    }

    NoCoverage bool Number() {
        if (S[I] == '-') ++I;
        if (I < S.size() && S[I] == '0')
            ++I;
        else if (!Digits())
            return false;
        if (I < S.size() && S[I] == '.' && (++I, !Digits())) return false;
        if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
            ++I;
            if (I < S.size() && (S[I] == '+' || S[I] == '-')) ++I;
            if (!Digits()) return false;
        }
        return true;
    }

    // Four hex digits after "\u", as a number; -1 when they are not there.
    NoCoverage long Unit() {
        if (I + 4 > S.size()) return -1;
        long v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char d = S[I + k];
            if (!GenRout::IsHexDigit(d)) return -1;
            v = v << 4 | DigitValue(d);
        }
        I += 4;
        return v;
    }

    NoCoverage bool String() {
        if (I >= S.size() || S[I] != '"') return false;
        for (++I; I < S.size(); ++I) {
            const auto c = uint8_t(S[I]);
            if (c == '"') {
                ++I;
                return true;
            }
            if (c < 0x20) return false;
            if (c != '\\') continue;
            if (++I >= S.size()) return false;
            const char e = S[I];
            if (e != 'u') {
                if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) return false;
                continue;
            }
            ++I;
            const long unit = Unit();
            if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (S.substr(I, 2) != "\\u") return false;
                I += 2;
                const long low = Unit();
                if (low < 0xDC00 || low > 0xDFFF) return false;
            }
            --I; // the loop steps past the last digit
        }
        return false;
    }

    std::string_view S;
    size_t I = 0;
};

void CheckReports(const Side& a, const Side& b, const Comparison& c, const ReportOptions& o) {
    std::string text, json;
    WriteUnifiedReport(*a.Decoded, *b.Decoded, c, o, [&text](std::string_view p) { text += p; });
    WriteJsonReport(*a.Decoded, *b.Decoded, c, o, [&json](std::string_view p) { json += p; });
    Require(ValidUtf8(text));
    Require(ValidUtf8(json));
    Require(JsonChecker(json).Valid());
}

// The "@@" lines of the listing: a difference's offsets, kind and paths.
std::string BlockHeaders(const Side& a, const Side& b, const Comparison& c, ReportOptions o,
                         size_t context) {
    o.Context = context;
    std::string text, headers;
    WriteUnifiedReport(*a.Decoded, *b.Decoded, c, o, [&text](std::string_view p) { text += p; });
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, 2, "@@") == 0) headers.append(text, at, end + 1 - at);
        at = end + 1;
    }
    return headers;
}

// Without rows, the same differences, and the listing finds the same paths from each side's
// elements as the rows give it.
void CheckWithoutRows(const Side& a, const Side& b, const Comparison& c, const ReportOptions& o) {
    const Comparison alone = CompareWithoutRows(*a.Decoded, *b.Decoded);
    Require(alone.Rows.empty() && alone.Differences.empty());
    Require(alone.ContentDifferences == c.ContentDifferences);
    Require(alone.EncodingDifferences == c.EncodingDifferences);
    size_t i = 0;
    alone.ForEachDifference(*a.Decoded, *b.Decoded, [&](const Difference& d) {
        Require(i < c.Differences.size());
        const Difference& e = c.Differences[i++];
        Require(d.Kind == e.Kind && d.RowIndex == e.RowIndex && d.Left == e.Left &&
                d.Right == e.Right && d.OffsetA == e.OffsetA && d.OffsetB == e.OffsetB);
    });
    Require(i == c.Differences.size());
    Require(BlockHeaders(a, b, alone, o, 0) == BlockHeaders(a, b, c, o, 1));
}

NoCoverage std::string Lower(std::string hex) {
    for (char& ch : hex)
        if (ch >= 'A' && ch <= 'F') ch = char(ch - 'A' + 'a');
    return hex;
}

NoCoverage Side Numbered(const DecodedSide& decoded, std::string_view hex,
                         EqualityClasses& classes) {
    Side side{&decoded, ClosedIndefinite(decoded, hex), {}, {}, {}};
    side.Class = classes.Number(decoded, side.Closed, side.Kids, side.Tops);
    return side;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint8_t flags = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    const size_t lengthA = (size_t(data[1]) | size_t(data[2]) << 8) % (rest.size() + 1);
    const std::string octetsA(rest.substr(0, lengthA));
    std::string octetsB(rest.substr(lengthA));
    if (flags & 0x10) {
        const size_t at = data[3] % (octetsA.size() + 1);
        const size_t over = flags & 0x20 ? std::min(octetsB.size(), octetsA.size() - at) : 0;
        octetsB = octetsA.substr(0, at) + octetsB + octetsA.substr(at + over);
    }
    const std::string hexA = GenRout::OctetsToHex(octetsA);
    const std::string hexB =
        flags & 0x08 ? Lower(GenRout::OctetsToHex(octetsB)) : GenRout::OctetsToHex(octetsB);
    const bool open = (flags & 0x40) != 0;
    const auto decodedA = DecodedSide::FromHex(hexA, open);
    const auto decodedB = DecodedSide::FromHex(hexB, open);
    const auto lowerA = DecodedSide::FromHex(Lower(hexA), open);
    const auto octetsSideA = DecodedSide::FromOctets(octetsA, open);
    EqualityClasses classes;
    const Side a = Numbered(decodedA, hexA, classes);
    const Side b = Numbered(decodedB, hexB, classes);

    const Comparison c = Compare(decodedA, decodedB);
    CheckAlignment(c, a, b);
    CheckSelf(Compare(decodedA, lowerA), a.Class.size());
    CheckSelf(Compare(decodedA, octetsSideA), a.Class.size());

    ReportOptions o;
    o.Context = flags & 0x03;
    o.ContentOnly = (flags & 0x04) != 0;
    CheckReports(a, b, c, o);
    CheckWithoutRows(a, b, c, o);
    return 0;
}
