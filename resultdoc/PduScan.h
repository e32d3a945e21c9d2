// PduScan: the engine's element list of one PDU, scanned once and shared by what reads it
// (the names from an ASN.1 type, the DER marks), so that a result window scans its PDU
// once however many of them ask.
//
// The scan holds the PDU's own shared text, and its records' Data views point into that
// text: no copy of the digits is made. The records are packed (32 octets each), as the list
// lives as long as the window's names.
#pragma once

#include "Asn1Ber.h"
#include "PackedList.h"
#include "PduHex.h"
#include "ResultDer.h"

#include <memory>

struct TPduScan {
    TPduHex Pdu; // clean hex digits, two per octet: the text the records were scanned from
    Asn1Ber::PackedList List; // levels assigned
    Asn1Ber::DecoderStatistics Statistics;
    // The DER marks, found in the same pass when the scan was asked for them.
    bool DerChecked = false;
    TResultDer Der;
};

// Scans the PDU's hex digits, and with withDer checks them for DER on the way. A text that
// is not clean (a caller's own, with blanks or an odd digit) is scanned from its cleaned
// copy, which the scan then holds.
std::shared_ptr<const TPduScan> ScanPdu(const TPduHex& pdu, bool withDer = false);
