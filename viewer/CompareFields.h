// TCompareFields: the field names of one side of a comparison, by the ASN.1 type that fits
// it best (picked as `asn1ber diff --schema auto` picks it), so that the compare window's
// Field column, status bar and list of differences speak of `tbsCertificate.serialNumber`
// rather than of `SEQUENCE[0] / SEQUENCE[0] / INTEGER[1]`. Plain C++, no widgets.
//
// Build matches the side's PDU once against the type, the BER inside the contents the type
// says hold BER included (MatchWithContents), and ties every element of the side to its
// entry of the match by its identifier offset, in one pass over each list. The field texts
// are made then; a cell only looks them up. A path is made when asked, in time that grows
// with the element's depth.
#pragma once

#include "Asn1Compare.h"
#include "Matcher.h"
#include "SchemaTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TCompareFields {
public:
    // Names the side's elements by schema's best fitting candidate type (the built-in PDU
    // types and the unreferenced types of the user's module files linked into it); nothing
    // is named when schema is null or no type fits. The schema must outlive this object (or
    // the next Build).
    void Build(const Asn1Schema::Schema* schema, const Asn1Compare::DecodedSide& side,
               const std::vector<std::string>& userFiles = {});

    // Whether a type was found for the side.
    bool Named() const { return Schema_ != nullptr; }
    // The type's name ("Certificate"), "" when none.
    std::string TypeName() const;

    // The element's field: its component name, `[i]` for an item of a SEQUENCE OF or SET
    // OF, `name / alternative` for a CHOICE, the type's name for an element that fills the
    // PDU or a content; "" for an element the type does not name.
    std::string_view Field(Asn1Compare::ElementIndex e) const;
    // The element's field path (`tbsCertificate.extensions[2].extnValue/cA`), "" for an
    // element the type does not name.
    std::string Path(Asn1Compare::ElementIndex e) const;
    // Whether Path(e) is not empty, in constant time.
    bool HasPath(Asn1Compare::ElementIndex e) const;

private:
    // Where an element's entry is: its list (-1: the PDU's, k: Inner[k]) and its record.
    struct Place {
        int32_t List = -1;
        int32_t Record = -1;
    };
    void TieList(const Asn1Compare::DecodedSide& side, int list,
                 const std::vector<Asn1Ber::OutputList>& records, int64_t base,
                 Asn1Compare::ElementIndex from, Asn1Compare::ElementIndex to,
                 std::vector<std::vector<Asn1Compare::ElementIndex>>& elementOf);
    const Asn1Schema::MatchResult& ResultOf(int list) const;
    int32_t FieldIndex(const Asn1Schema::MatchResult& result, const Asn1Schema::ElementMatch& m);

    const Asn1Schema::Schema* Schema_ = nullptr;
    Asn1Schema::FullMatch Match;
    std::vector<Place> PlaceOf;   // by element
    std::vector<int32_t> FieldOf; // by element: an index into Texts, -1 for none
    std::vector<std::string> Texts;
    // While Build runs: Texts by text, and by what makes a text (FieldIndex).
    using FieldKey = std::array<int32_t, 6>;
    struct FieldKeyHash {
        size_t operator()(const FieldKey& k) const {
            uint64_t h = 0;
            for (const int32_t v : k)
                h = (h ^ uint32_t(v)) * 0x100000001B3ULL;
            return size_t(h ^ (h >> 29));
        }
    };
    std::unordered_map<std::string, int32_t> Shared;
    std::unordered_map<FieldKey, int32_t, FieldKeyHash> ByKey;
};
