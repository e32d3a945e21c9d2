/*
 * Packs scanned records as they are appended; operator[] in the header reverses it.
 */
#include "PackedList.h"

namespace Asn1Ber {

static_assert(sizeof(PackedRecord) == 32);

void PackedList::push_back(const OutputList& r) {
    PackedRecord p;
    p.Pos = r.Pos;
    p.Length = r.Indefinite ? int64_t(r.Data.size() / 2) : r.DataLen;
    p.TagNumber = r.TagNumber;
    p.Level = uint32_t(r.Level);
    // DatPos 0 keeps NoHeader; otherwise Pos 10 and DatPos 12 store 2.
    if (r.DatPos != 0) p.Header = uint8_t(r.DatPos - r.Pos);
    p.TagClass = uint8_t(r.TagClass);
    p.TagForm = uint8_t(r.TagForm);
    p.Indefinite = r.Indefinite;
    p.HasData = !r.Data.empty();
    p.Stop = r.Stop;
    Records.push_back(p);
}

} // namespace Asn1Ber
