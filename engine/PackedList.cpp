#include "PackedList.h"

#include "Asn1BerScan.h"

#include <algorithm>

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

void ScanCleanHexPacked(std::string_view cleanHex, PackedList& list, DecoderStatistics& stats) {
    list = PackedList(cleanHex);
    Scanner scanner{HexDigits(cleanHex)};
    LevelTracker tracker(scanner.OctetCount());
    // Room as ScanCleanHex takes it: every record but a last cut one takes two octets or
    // more, and untouched pages cost no memory.
    constexpr int64_t MostReserved = int64_t(1) << 22;
    list.reserve(size_t(std::min(scanner.OctetCount() / 2 + 1, MostReserved)));
    OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        list.push_back(r);
    }
    stats = scanner.Statistics();
}

} // namespace Asn1Ber
