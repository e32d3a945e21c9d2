// DiffReport: a comparison written out for people (a unified listing) and for scripts
// (JSON), as `asn1ber diff` prints it.
#pragma once

#include "Asn1Compare.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Asn1Compare {

struct ReportOptions {
    // How the two inputs are called in the report: their octets as given (a file name in
    // any encoding), written as EscapedUtf8 makes them.
    std::string NameA = "A";
    std::string NameB = "B";
    // Unchanged siblings shown before and after each difference; they need the comparison's
    // rows (Compare, not CompareWithoutRows), and are left out without them.
    size_t Context = 0;
    bool ContentOnly = false; // leave encoding differences out
    // A path by the caller's names (a schema's field path) for an element of A (left) or B by
    // the offset of its identifier octet; an empty answer keeps the structural path.
    std::function<std::string(bool left, int64_t offset)> FieldPath;
};

// Receives the report in consecutive parts.
using ReportSink = std::function<void(std::string_view)>;

// The unified listing, UTF-8 with line feeds:
//
//     --- A.der
//     +++ B.der
//     @@ -15 +15 @@ changed SEQUENCE[0] / SEQUENCE[0] / INTEGER[1]
//     - INTEGER 05 (5)
//     + INTEGER 06 (6)
//
// One block per difference: its offsets in A and in B (for the side that lacks the
// element, where it would stand), its kind (changed, removed, inserted, encoding) and the
// path of the element; then the element's lines: "-" for A, "+" for B, " " for context.
// A removed or inserted constructed element is listed with everything inside it, indented
// by depth. A decoding that stopped is told in a line "! A: decoding stopped at ..." after
// the header, and an alignment that fell back to the greedy one (Comparison::
// GreedyAlignment) in a line "! alignment: greedy past the search bound, ...". A path of more than
// 19 elements keeps its first 6 and last 12, and tells how many it leaves out between them: "... 2
// elements ...".
void WriteUnifiedReport(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                        const ReportOptions& options, const ReportSink& sink);

// The same as JSON:
//
//     {"a":{"name":"A.der","elements":N,"stopped":null},"b":{...},
//      "equal":false,"contentDifferences":1,"encodingDifferences":0,
//      "differences":[
//       {"kind":"changed","pathA":"SEQUENCE[0] / INTEGER[1]","pathB":"...",
//        "offsetA":15,"offsetB":15,"a":ELEMENT,"b":ELEMENT,"before":[...],"after":[...]}]}
//
// "stopped" is null or the text of where and why that side's decoding stopped, and
// "contentsCapped":true follows it when that side left contents closed past
// DecodedSide::MostOpenContents holders (the listing says so in a "! A: ..." line);
// "greedyAlignment":true follows "encodingDifferences" when the alignment fell back to the
// greedy one (and is left out otherwise). A missing
// side's path and element are null. ELEMENT: "name" (as the result document names it),
// "offset", "header" (identifier and length octets as hex), "indefinite", and for a
// primitive "valueHex", "valueText" (as `decode --json` gives it) and "objectName" (the
// object identifier's name, or null); a removed or inserted constructed element has
// "children", nested, and a removed or inserted opened content its elements under
// "encapsulated" instead of its value. "before" and "after" hold the context elements.
void WriteJsonReport(const DecodedSide& a, const DecodedSide& b, const Comparison& c,
                     const ReportOptions& options, const ReportSink& sink);

// The value of an element as a report line shows it, after its path name: the content
// digits (long ones shortened around octet `around`), the value text for a universal type,
// and an object identifier's name where the installed table knows it. Latin-1, as the
// engine's texts are.
std::string ElementValue(const DecodedSide& side, ElementIndex e, size_t around = 0);

} // namespace Asn1Compare
