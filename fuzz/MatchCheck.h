// What the match fuzzers check of one match of random BER: every entry of each list's table
// points where it may (a parent before the element, component names inside their types, spans
// inside their pools), the BER inside each holder lies inside the input, and the names of
// every element can be built: its path through a PathCursor (the same as FullPath for the
// first elements), its type's name and its value names. All of it linear in the elements.
#pragma once

#include "Matcher.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace MatchCheck {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline std::string Hex(const uint8_t* data, size_t size) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * size);
    for (size_t i = 0; i < size; ++i)
        hex.append({Digits[data[i] >> 4], Digits[data[i] & 15]});
    return hex;
}

inline void CheckRef(const Asn1Schema::Schema& s, Asn1Schema::ComponentRef ref) {
    Require(ref.Owner >= 0 && size_t(ref.Owner) < s.Types.size());
    Require(ref.Index >= 0 && size_t(ref.Index) < s.Types[size_t(ref.Owner)].Components.size());
}

// Every entry of one list's table, and the names of each element.
inline void CheckTable(const Asn1Schema::Schema& s, const std::vector<Asn1Ber::OutputList>& list,
                       const Asn1Schema::FullMatch& full, int inner) {
    const Asn1Schema::MatchResult& m = inner < 0 ? full.Outer : full.Inner[size_t(inner)].Match;
    Require(m.Elements.size() == list.size());
    Asn1Schema::PathCursor paths(s, m);
    for (size_t i = 0; i < m.Elements.size(); ++i) {
        const Asn1Schema::ElementMatch& e = m.Elements[i];
        Require(e.Parent < int64_t(i));
        Require(e.Type >= -1 && e.Type < int(s.Types.size()));
        Require((e.Status == Asn1Schema::MatchStatus::None) == list[i].IsEndOfContents());
        if (e.Field.Valid()) CheckRef(s, e.Field);
        Require(e.AltFirst + e.AltCount <= m.Alternatives.size());
        Require(e.MissingFirst + e.MissingCount <= m.Missing.size());
        Require(e.DefaultsFirst + e.DefaultsCount <= m.Defaults.size());
        const std::string path(paths.Path(i));
        // A walk to the top per element would be quadratic in the depth: the first ones only.
        if (i < 64) {
            Require(path == Asn1Schema::ElementPath(s, m, i));
            Asn1Schema::FullPath(s, full, inner, i);
        }
        Asn1Schema::TypeName(s, e.Type);
        Asn1Schema::ValueNames(s, e, list[i]);
    }
    for (const Asn1Schema::ComponentRef& r : m.Alternatives)
        CheckRef(s, r);
    for (const Asn1Schema::ComponentRef& r : m.Missing)
        CheckRef(s, r);
    for (const Asn1Schema::ComponentRef& r : m.Defaults)
        CheckRef(s, r);
    Require(m.MatchedCount + m.UnexpectedCount <= int64_t(m.Elements.size()));
    for (const Asn1Schema::ContentHolder& h : m.Holders)
        Require(h.Element >= 0 && size_t(h.Element) < list.size() && h.Type >= 0);
}

// The BER of size octets (as hex) matched against root with the BER inside contents, every
// list checked.
inline void CheckMatch(const Asn1Schema::Schema& s, int root, const std::string& hex, size_t size) {
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex);
    const Asn1Schema::FullMatch full =
        Asn1Schema::MatchWithContents(s, root, scan.List, scan.Statistics);
    for (size_t k = 0; k < full.Inner.size(); ++k) {
        const Asn1Schema::InnerMatch& inner = full.Inner[k];
        Require(inner.Outer < int(k) && inner.Base > 0 && inner.Base < int64_t(size));
        CheckTable(s, inner.List, full, int(k));
    }
    CheckTable(s, scan.List, full, -1);
}

} // namespace MatchCheck
