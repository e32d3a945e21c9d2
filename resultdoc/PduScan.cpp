#include "PduScan.h"

#include "GenRout.h"

std::shared_ptr<const TPduScan> ScanPdu(const TPduHex& pdu) {
    auto scan = std::make_shared<TPduScan>();
    scan->Pdu = GenRout::IsNormalizedHex(pdu.View(), true)
                    ? pdu
                    : TPduHex(GenRout::NormalizeHex(pdu.View(), true));
    Asn1Ber::ScanCleanHexPacked(scan->Pdu.View(), scan->List, scan->Statistics);
    return scan;
}
