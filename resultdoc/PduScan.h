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

#include <functional>
#include <memory>

struct TPduScan {
    TPduHex Pdu; // clean hex digits, two per octet: the text the records were scanned from
    Asn1Ber::PackedList List; // levels assigned
    // False when the list was given up after its first two records (ScanPdu's keepList): no
    // type the names had could fit the PDU's first element, so they never read more.
    bool ListWhole = true;
    Asn1Ber::DecoderStatistics Statistics;
    // The DER marks, found in the same pass when the scan was asked for them.
    bool DerChecked = false;
    TResultDer Der;
};

// Asked once the list holds its first two records: whether the rest is wanted.
using TKeepPduList = std::function<bool(const Asn1Ber::PackedList& firstTwo)>;

// Scans the PDU's hex digits, and with withDer checks them for DER on the way. A text that
// is not clean (a caller's own, with blanks or an odd digit) is scanned from its cleaned
// copy, which the scan then holds. When keepList answers false, the list stops at its first
// two records and the scan goes on for the DER marks and the statistics (a million
// top-level elements that no type fits cost no list).
std::shared_ptr<const TPduScan> ScanPdu(const TPduHex& pdu, bool withDer = false,
                                        const TKeepPduList& keepList = {});
