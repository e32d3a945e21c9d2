// TextDump: a decoding as an indented listing, one line per element, for `asn1ber dump`
// and for copying elements as text.
//
// A line holds, separated by two blanks: the element's offset (right-aligned), its header
// and content lengths as "4+1532" ("inf" for an indefinite length), then, indented two
// columns a level, its X.680 type name or tag ("[0]", "[APPLICATION 2]") and its value:
// the reading of Readable.h (strings in double quotes, INTEGERs of more than 64 bits with
// their bit length first, those of more than 4096 octets in hex unless whole, object identifiers
// with the installed table's name in parentheses), else the content as hex digits. End-of-contents
// octets have a line of their own, BER inside OCTET and BIT STRINGs (FindEncapsulatedBer) is opened
// below its holder, and a last line tells where decoding stopped when it did.
#pragma once

#include "Asn1Ber.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Asn1Ber {

struct TextDumpOptions {
    bool Encapsulated = true; // open the BER inside OCTET and BIT STRINGs
    bool Color = false;       // ANSI colours, for a terminal
    // Long values whole; else a reading is cut after 64 characters and hex after 32 octets,
    // with a count of what is left.
    bool Full = false;
    // The elements written: those whose identifier octet lies in [From, To) of the input,
    // with everything inside them; the depths count from the first one written. The line on
    // where decoding stopped is written only when it stopped inside the range.
    int64_t From = 0;
    int64_t To = std::numeric_limits<int64_t>::max();
    // Where an element's encoding is not DER (DerCheck), at the end of its line after " ! ",
    // before the texts of Problems. The input and each BER inside a content are checked in a
    // pass of their own ahead of their lines.
    bool DerIssues = false;
    // Problems of one element (its record and the offset of its identifier in the input),
    // written at the end of its line after " ! ", separated by "; ".
    std::function<void(const OutputList& element, int64_t offset, std::vector<std::string>& texts)>
        Problems;
    // Names of one element (its record and the offset of its identifier in the input),
    // written after the indent, before its type, followed by a blank when not empty.
    std::function<void(const OutputList& element, int64_t offset, std::string& label)> Label;
    // Names of a primitive element's value (its record and the offset of its identifier in
    // the input), written after its value in parentheses, as an object identifier's name is,
    // when not empty.
    std::function<void(const OutputList& element, int64_t offset, std::string& names)> ValueNames;
};

// Writes the dump of a PDU given as any text (only its hex digits count) or as raw octets
// to the sink, in parts of about 64 KB, line by line: the whole dump is never held. Lines
// end with a line feed, and their indent stops growing at 64 columns: deeper elements
// show their depth there instead ("depth 40"). Answers where and why the scan stopped.
ScanStop WriteTextDump(std::string_view hexText, const TextDumpOptions& options,
                       const DocumentSink& sink);
ScanStop WriteTextDumpOctets(std::string_view octets, const TextDumpOptions& options,
                             const DocumentSink& sink);

} // namespace Asn1Ber
