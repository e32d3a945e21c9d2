#include "PackedList.h"

namespace Asn1Ber {

static_assert(sizeof(PackedRecord) == 48);

void PackedList::push_back(const OutputList& r) {
    PackedRecord p;
    p.Pos = r.Pos;
    p.DatPos = r.DatPos;
    p.DataLen = r.DataLen;
    p.DataOctets = int64_t(r.Data.size() / 2);
    p.TagNumber = r.TagNumber;
    p.Level = uint32_t(r.Level);
    p.TagClass = uint8_t(r.TagClass);
    p.TagForm = uint8_t(r.TagForm);
    p.Indefinite = r.Indefinite;
    p.Stop = r.Stop;
    Records.push_back(p);
}

} // namespace Asn1Ber
