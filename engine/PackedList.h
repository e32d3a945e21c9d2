// PackedList: a scanned element list kept in 32 octets a record instead of OutputList's 104,
// for a list held over a whole PDU (the names of a result window). A record keeps every
// field a reader of the structure asks for (tags, offsets, lengths, level, stop) and where
// its content digits stand in the scanned text; the offsets of its length octets, its
// structure length and its end-of-contents level are left out. Records are handed out as
// OutputList, their Data a view into the text, which must outlive the list.
#pragma once

#include "Asn1Ber.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Asn1Ber {

struct PackedRecord {
    int64_t Pos = 0;
    // The definite length; for an indefinite one (whose DataLen is 0) the content octets
    // that Data views instead.
    int64_t Length = 0;
    int32_t TagNumber = 0;
    // A level is below the count of records before it, and a list of 2^32 records would
    // take 128 GB, so 32 bits hold any level a list can reach.
    uint32_t Level = 0;
    // DatPos - Pos: the identifier and length octets, at most 6 + 9; NoHeader where DatPos
    // is 0 (an end-of-contents record, a header the scan stopped in).
    static constexpr uint8_t NoHeader = 255;
    uint8_t Header = NoHeader;
    uint8_t TagClass = 0; // 255 marks an end-of-contents record, as in OutputList
    uint8_t TagForm = 0;
    bool Indefinite = false;
    bool HasData = false; // Data views some content digits
    StopReason Stop = StopReason::None;

    bool IsEndOfContents() const { return TagClass == 255; }
    int64_t DatPos() const { return Header == NoHeader ? 0 : Pos + Header; }
};

class PackedList {
public:
    PackedList() = default;
    // The clean hex digits the records are scanned from; kept as a view.
    explicit PackedList(std::string_view cleanHex) : Text(cleanHex) {}

    size_t size() const { return Records.size(); }
    bool empty() const { return Records.empty(); }
    const PackedRecord& Packed(size_t i) const { return Records[i]; }
    // The record as the scanner gave it, without LenPos, StrucLen and EocLevel (0). Inline,
    // so that a reader of one field pays for that field only.
    OutputList operator[](size_t i) const;

    void reserve(size_t n) { Records.reserve(n); }
    void push_back(const OutputList& r);

private:
    std::string_view Text;
    std::vector<PackedRecord> Records;
};

inline OutputList PackedList::operator[](size_t i) const {
    const PackedRecord& p = Records[i];
    OutputList r;
    r.TagClass = p.TagClass;
    r.TagForm = p.TagForm;
    r.TagNumber = p.TagNumber;
    r.DataLen = p.Indefinite ? 0 : p.Length;
    r.Pos = p.Pos;
    r.DatPos = p.DatPos();
    // Data runs from DatPos: over the definite length, over what an indefinite one holds,
    // or to the end of the text where the content passes it. Built without substr's check
    // (the scan placed it inside the text), so that it costs nothing where Data is not read.
    if (p.HasData) {
        const int64_t octets =
            p.Stop == StopReason::ContentPastEnd ? int64_t(Text.size() / 2) - r.DatPos : p.Length;
        r.Data = std::string_view(Text.data() + size_t(r.DatPos) * 2, size_t(octets) * 2);
    }
    r.Level = p.Level;
    r.Indefinite = p.Indefinite;
    r.Stop = p.Stop;
    return r;
}

} // namespace Asn1Ber
