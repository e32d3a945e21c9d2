// ResultTextDump: the engine's text dump (TextDump.h) as the result window hands it out: one
// element with everything inside it for the clipboard, and the whole PDU for a file or the
// text window. Both open the BER inside OCTET and BIT STRINGs only when the window shows it
// and end lines where the encoding is not DER.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class TResultTree;

// The octets of one row's element, from its identifier octet to one past its last octet, as
// offsets from the PDU's first octet (rows of BER inside a content too). An element the PDU
// cuts ends where the PDU ends.
struct TDumpRange {
    int64_t From = 0;
    int64_t To = 0;
};
TDumpRange DumpRangeOf(const TResultTree& tree, int32_t node);

// The lines of the elements whose identifier octet lies in the range, depths counted from
// the first; long values cut as `asn1ber dump` cuts them. Empty for a PDU without digits.
// Labels, when given, are the names a type gives the elements, by the offset of their
// identifier (TResultSchemaNames::DumpLabels), written as `asn1ber dump --schema` writes them.
using TDumpLabels = std::unordered_map<int64_t, std::string>;
std::string ElementDumpText(std::string_view pduHex, TDumpRange range, bool encapsulated,
                            const TDumpLabels* labels = nullptr);
// The dump of the whole PDU; full says whether long values are written whole.
std::string PduDumpText(std::string_view pduHex, bool encapsulated, bool full,
                        const TDumpLabels* labels = nullptr);
