#include "PduScan.h"

#include "Asn1BerScan.h"
#include "GenRout.h"

#include <algorithm>

std::shared_ptr<const TPduScan> ScanPdu(const TPduHex& pdu, bool withDer,
                                        const TKeepPduList& keepList) {
    auto scan = std::make_shared<TPduScan>();
    scan->Pdu = GenRout::IsNormalizedHex(pdu.View(), true)
                    ? pdu
                    : TPduHex(GenRout::NormalizeHex(pdu.View(), true));
    const std::string_view hex = scan->Pdu.View();
    scan->List = Asn1Ber::PackedList(hex);
    Asn1Ber::Scanner scanner{Asn1Ber::HexDigits(hex)};
    Asn1Ber::LevelTracker tracker(scanner.OctetCount());
    // Every record but a last cut one takes two octets or more. Room for that many is taken
    // up front, so that the list never grows by copying; pages untouched cost no memory.
    // Past a bound the list grows as usual, so no huge room is asked for at once.
    constexpr int64_t MostReserved = int64_t(1) << 22;
    scan->List.reserve(size_t(std::min(scanner.OctetCount() / 2 + 1, MostReserved)));
    if (withDer) scan->Der.Begin(hex);
    Asn1Ber::OutputList r;
    bool keep = true;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        if (keep) {
            scan->List.push_back(r);
            if (scan->List.size() == 2 && keepList && !keepList(scan->List)) keep = false;
        }
        if (withDer) scan->Der.Add(r);
    }
    scan->ListWhole = keep;
    scan->Statistics = scanner.Statistics();
    if (withDer) scan->Der.Finish();
    scan->DerChecked = withDer;
    return scan;
}
