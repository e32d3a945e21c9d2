// PackedList: a scanned element list kept in 48 octets a record instead of OutputList's 104,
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
    int64_t DatPos = 0;
    int64_t DataLen = 0;
    int64_t DataOctets = 0; // the content octets that Data views
    int32_t TagNumber = 0;
    // A level is below the count of records before it, and a list of 2^32 records would
    // take 192 GB, so 32 bits hold any level a list can reach.
    uint32_t Level = 0;
    uint8_t TagClass = 0; // 255 marks an end-of-contents record, as in OutputList
    uint8_t TagForm = 0;
    bool Indefinite = false;
    StopReason Stop = StopReason::None;

    bool IsEndOfContents() const { return TagClass == 255; }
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
    r.DataLen = p.DataLen;
    // Built without substr's check (the scan placed it inside the text), so that it costs
    // nothing where Data is not read.
    if (p.DataOctets > 0)
        r.Data = std::string_view(Text.data() + size_t(p.DatPos) * 2, size_t(p.DataOctets) * 2);
    r.Pos = p.Pos;
    r.DatPos = p.DatPos;
    r.Level = p.Level;
    r.Indefinite = p.Indefinite;
    r.Stop = p.Stop;
    return r;
}

} // namespace Asn1Ber
