// ResultDer: where the elements of a PDU depart from DER, found once for the whole PDU and
// looked up by an element's first octet, so that a row, the information pane and the status
// bar ask in constant time (a logarithm of the elements with problems) however large the PDU.
#pragma once

#include "DerCheck.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TResultDer {
public:
    // Checks the PDU given as clean hex digits (two per octet) in one pass of the engine's
    // scanner and DER check; the findings of an earlier PDU go.
    void Check(std::string_view cleanHex);
    // The same check fed by a scan made elsewhere (a shared one): Begin, then Add for every
    // record in the scan's order (end-of-contents records too), then Finish.
    void Begin(std::string_view cleanHex);
    void Add(const Asn1Ber::OutputList& r);
    void Finish();
    void Clear();
    // The problems of the element whose identifier octets start at offset; 0 for an element
    // encoded as DER and for an offset at which no element starts.
    Asn1Ber::DerFlags FlagsAt(int64_t offset) const;
    // The number of elements that are not DER (end-of-contents octets are not elements).
    int64_t NonDerCount() const { return static_cast<int64_t>(Marks_.size()); }

private:
    std::vector<std::pair<int64_t, Asn1Ber::DerFlags>> Marks_; // by offset, ascending
    // While a check is fed: the checker and the offset of each record (-1: end-of-contents).
    std::unique_ptr<Asn1Ber::DerChecker> Checker_;
    std::vector<int64_t> Offsets_;
};

namespace ResultDer {
// The information pane's lines of an element's problems, "\nnot DER: indefinite length"
// for each, in the engine's order; empty for 0.
std::string ProblemLines(Asn1Ber::DerFlags flags);
// The status bar's count: "1 element not DER", "3 elements not DER"; empty for 0.
std::string CountText(int64_t count);
} // namespace ResultDer
