// Random BER named as a result window names it: the built-in candidates ranked, one of them
// (chosen by the first octet) matched with the BER inside contents, and every element of the
// PDU's own list looked up by its offset and depth. A placed element must be found at its
// depth and nowhere else, its counts of absent components must agree with its lists, and the
// texts for the panes, find and the text dump must be built without a crash or a hang. The
// packed list the names keep must hand out the scanner's records and match as they do.
#include "Asn1Ber.h"
#include "BuiltinModules.h"
#include "Matcher.h"
#include "PackedList.h"
#include "PduHex.h"
#include "ResultSchemaNames.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

std::string HexOf(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex;
}

// A packed list hands out each record as the scanner made it, but for the three fields it
// leaves out, and the matcher reads it as it reads the scanner's list.
void RequirePackedAsScanned(const Asn1Schema::Schema& schema, int type,
                            const Asn1Ber::ScanResult& scan) {
    Asn1Ber::PackedList packed(scan.Text);
    for (const Asn1Ber::OutputList& r : scan.List)
        packed.push_back(r);
    Require(packed.size() == scan.List.size());
    for (size_t i = 0; i < packed.size(); ++i) {
        const Asn1Ber::OutputList p = packed[i];
        const Asn1Ber::OutputList& r = scan.List[i];
        Require(p.TagClass == r.TagClass && p.TagForm == r.TagForm && p.TagNumber == r.TagNumber &&
                p.DataLen == r.DataLen && p.Data == r.Data && p.Pos == r.Pos &&
                p.DatPos == r.DatPos && p.Level == r.Level && p.Indefinite == r.Indefinite &&
                p.Stop == r.Stop);
    }
    if (type < 0) return;
    const Asn1Schema::MatchResult a =
        Asn1Schema::MatchElements(schema, type, scan.List, scan.Statistics);
    const Asn1Schema::MatchResult b =
        Asn1Schema::MatchElements(schema, type, packed, scan.Statistics);
    Require(a.Elements.size() == b.Elements.size() && a.MatchedCount == b.MatchedCount &&
            a.Holders.size() == b.Holders.size() && a.Missing.size() == b.Missing.size());
    for (size_t i = 0; i < a.Elements.size(); ++i) {
        const Asn1Schema::ElementMatch& x = a.Elements[i];
        const Asn1Schema::ElementMatch& y = b.Elements[i];
        Require(x.Type == y.Type && x.Parent == y.Parent && x.Status == y.Status &&
                x.Item == y.Item && x.Field.Owner == y.Field.Owner &&
                x.Field.Index == y.Field.Index);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const std::shared_ptr<const Asn1Schema::Schema> schema(std::shared_ptr<void>(),
                                                                  &Asn1Schema::BuiltinSchema());
    const TPduHex pdu(HexOf(data + 1, size - 1));
    TResultSchemaNames names;
    names.Load(schema, {}, pdu);
    const auto& candidates = names.Candidates();
    const int type = candidates.empty() ? -1 : candidates[data[0] % candidates.size()].Type;
    names.Pick(type);
    Require(names.Active() == (type >= 0));
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(pdu.View());
    RequirePackedAsScanned(*schema, type, scan);
    const size_t count = std::min<size_t>(scan.List.size(), 512);
    for (size_t i = 0; i < count; ++i) {
        const Asn1Ber::OutputList& r = scan.List[i];
        if (r.IsEndOfContents()) continue;
        const auto depth = static_cast<int32_t>(r.Level);
        const TSchemaElementNames n = names.NamesAt(r.Pos, depth);
        Require(n.Found == names.Active());
        Require(!names.CellNamesAt(r.Pos, depth + 1).Found);
        int missing = 0, defaults = 0;
        names.AbsentCounts(r.Pos, depth, missing, defaults);
        Require(size_t(missing) == n.Missing.size() && size_t(defaults) == n.Defaults.size());
        (void)names.ExpectedAt(r.Pos, depth);
        (void)names.MatchesAt(r.Pos, "e");
    }
    const int64_t stop = names.NamesStopAt();
    Require(stop < 0 || (names.Active() && stop < int64_t(size)));
    const auto labels = names.DumpLabels();
    Require(names.Active() || labels.empty());
    if (!candidates.empty()) (void)names.CandidateText(candidates.front());
    return 0;
}
