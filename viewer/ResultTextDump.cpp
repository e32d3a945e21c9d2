/*
 * Runs the engine's text dump over a PDU's hex digits and gathers the parts it writes into one
 * string. The two public dumps differ only in their options, a range of octets or whole values,
 * and share DumpText for the labels and the run.
 */
#include "ResultTextDump.h"

#include "ResultTree.h"
#include "TextDump.h"

#include <algorithm>

namespace {

std::string DumpText(std::string_view pduHex, Asn1Ber::TextDumpOptions& options,
                     const TDumpLabels* labels) {
    // The callback holds only the pointer to the map, which is enough because the options and the
    // dump both end within the caller's call. An offset the map lacks leaves the label as it was.
    if (labels != nullptr && !labels->empty())
        options.Label = [labels](const Asn1Ber::OutputList&, int64_t offset, std::string& label) {
            if (const auto it = labels->find(offset); it != labels->end()) label = it->second;
        };
    std::string text;
    if (pduHex.empty()) return text;
    Asn1Ber::WriteTextDump(pduHex, options, [&text](std::string_view part) { text += part; });
    return text;
}

} // namespace

// An element of no octets (one without identifier and length in the document) still names
// its first octet, so that its own line is written.
TDumpRange DumpRangeOf(const TResultTree& tree, int32_t node) {
    const TElementExtent extent = tree.ExtentOf(node);
    // To is one past the end: a start of 120 with length 5 gives 120 to 125, and with length 0
    // gives 120 to 121.
    return {extent.Start, extent.Start + std::max<int64_t>(extent.TotalLength, 1)};
}

std::string ElementDumpText(std::string_view pduHex, TDumpRange range, bool encapsulated,
                            const TDumpLabels* labels) {
    Asn1Ber::TextDumpOptions options;
    options.Encapsulated = encapsulated;
    options.DerIssues = true;
    options.From = range.From;
    options.To = range.To;
    return DumpText(pduHex, options, labels);
}

std::string PduDumpText(std::string_view pduHex, bool encapsulated, bool full,
                        const TDumpLabels* labels) {
    Asn1Ber::TextDumpOptions options;
    options.Encapsulated = encapsulated;
    options.DerIssues = true;
    options.Full = full;
    return DumpText(pduHex, options, labels);
}
