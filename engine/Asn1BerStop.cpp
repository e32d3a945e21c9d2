// Why and where a scan stopped, for messages beside the result document.
#include "Asn1Ber.h"

#include "Asn1BerScan.h"
#include "GenRout.h"

#include <new>

namespace Asn1Ber {

// Tells where and why decoding of an input stops, without building the result document. Hex text
// or raw octets are wrapped in a source, a scanner reads every record up to the end or the first
// failure, and its final statistics become a ScanStop. StopMessage then joins the offset, the
// input length and the reason's wording into one sentence, or gives an empty text when nothing
// stopped the scan.
const char* StopReasonText(StopReason reason) {
    switch (reason) {
    case StopReason::None:
        return "";
    case StopReason::IdentifierCut:
        return "the input ends inside the identifier octets";
    case StopReason::TagNumberTooLong:
        return "tag number of more than five octets";
    case StopReason::TagNumberTooLarge:
        return "tag number too large";
    case StopReason::LengthMissing:
        return "the input ends before the length octets";
    case StopReason::LengthCut:
        return "the input ends inside the length octets";
    case StopReason::IndefiniteAtEnd:
        return "the input ends right after an indefinite length";
    case StopReason::LengthTooLong:
        return "length of more than 8 octets";
    case StopReason::LengthTooLarge:
        return "length too large for a signed 64-bit number";
    case StopReason::ContentPastEnd:
        return "length past the end of the input";
    case StopReason::EndOfContentsMissing:
        return "the input ends before the end-of-contents octets";
    }
    return "";
}

std::string StopMessage(const ScanStop& stop) {
    if (!stop.Stopped()) return {};
    return "decoding stopped at octet " + std::to_string(stop.Offset) + " of " +
           std::to_string(stop.InputLength) + ": " + StopReasonText(stop.Reason);
}

namespace {

template <class Source> ScanStop ScanToStop(Source source) {
    ScannerOf<Source> scanner(std::move(source));
    OutputList r;
    // The body is empty because only the scanner's state after the last record matters.
    while (scanner.Next(r)) {
    }
    return ScanStopOf(scanner.Statistics());
}

} // namespace

ScanStop FindScanStop(std::string_view hexText) {
    if (GenRout::IsNormalizedHex(hexText, true)) return ScanToStop(HexDigits(hexText));
    try {
        // HexDigits only views the text, so clean must live until the scan has returned.
        const std::string clean = GenRout::NormalizeHex(hexText, true);
        return ScanToStop(HexDigits(clean));
    } catch (const std::bad_alloc&) {
        // Without memory for the cleaned copy, the caller gets a default ScanStop instead of an
        // exception.
        return {};
    }
}

ScanStop FindScanStopOctets(std::string_view octets) {
    // Finding the stop needs no content digits, so the source is told not to write them.
    return ScanToStop(RawOctets(octets, false));
}

} // namespace Asn1Ber
