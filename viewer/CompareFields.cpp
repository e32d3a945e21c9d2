#include "CompareFields.h"

#include "Asn1BerScan.h"
#include "GenRout.h"
#include "TypePick.h"

#include <unordered_map>
#include <utility>

using Asn1Compare::ElementIndex;
using Asn1Compare::NoElement;

namespace {

// The field text of a matched element, before it is shared with equal ones.
std::string FieldText(const Asn1Schema::Schema& schema, const Asn1Schema::MatchResult& result,
                      const Asn1Schema::ElementMatch& m) {
    std::string text;
    if (m.Field.Valid())
        text = Asn1Schema::ComponentName(schema, m.Field);
    else if (m.Item >= 0)
        text = "[" + std::to_string(m.Item) + "]";
    for (uint32_t i = 0; i < m.AltCount; ++i) {
        const std::string_view alt =
            Asn1Schema::ComponentName(schema, result.Alternatives[m.AltFirst + i]);
        if (alt == text) continue;
        if (!text.empty()) text += " / ";
        text += alt;
    }
    if (text.empty() && m.Parent < 0) text = Asn1Schema::TypeName(schema, m.Type);
    return text;
}

// The best of the candidates may still be a poor fit (a SEQUENCE of an INTEGER and a NULL
// fits many types a little), and a window must not give elements names they do not have:
// the type must place nearly all of them.
constexpr double LeastScore = 0.9;

} // namespace

void TCompareFields::Build(const Asn1Schema::Schema* schema, const Asn1Compare::DecodedSide& side,
                           const std::vector<std::string>& userFiles) {
    Schema_ = nullptr;
    Match = {};
    PlaceOf.assign(side.ElementCount(), Place{});
    FieldOf.assign(side.ElementCount(), -1);
    Texts.clear();
    Shared.clear();
    ByKey.clear();
    if (schema == nullptr || side.ElementCount() == 0) return;
    // A type is matched as the PDU's first top-level element: the elements after it fit
    // nowhere and are named by nobody (they rank every candidate alike), so only that
    // element is scanned and matched. The matcher reads the engine's records with their hex
    // digits; the digits made here are clean, so they are scanned as they are.
    const std::string hex =
        GenRout::OctetsToHex(side.AllOctets().substr(0, size_t(side.EndOffset(0))));
    Asn1Ber::ScanResult scan;
    {
        Asn1Ber::Scanner scanner{Asn1Ber::HexDigits(hex)};
        Asn1Ber::LevelTracker tracker(scanner.OctetCount());
        scan.List.reserve(side.ElementCount() + 16);
        Asn1Ber::OutputList r;
        while (scanner.Next(r)) {
            tracker.Assign(r);
            scan.List.push_back(r);
        }
        scan.Statistics = scanner.Statistics();
    }
    const std::vector<Asn1Schema::TypeFit> fits =
        Asn1Schema::RankPduTypes(*schema, userFiles, scan.List, scan.Statistics);
    if (fits.empty() || fits.front().Score < LeastScore) return;
    Schema_ = schema;
    Match = Asn1Schema::MatchWithContents(*schema, fits.front().Type, scan.List, scan.Statistics);

    // The element of each record, per list, to find the holders of the lists inside.
    std::vector<std::vector<ElementIndex>> elementOf(Match.Inner.size() + 1);
    TieList(side, -1, scan.List, 0, 0, side.SubtreeEnd(0), elementOf);
    for (size_t k = 0; k < Match.Inner.size(); ++k) {
        const Asn1Schema::InnerMatch& inner = Match.Inner[k];
        // A content the side left closed (opened too deep) keeps its elements unnamed, and so
        // do the contents inside it, whose list was never tied.
        const std::vector<ElementIndex>& outer = elementOf[size_t(inner.Outer + 1)];
        const ElementIndex holder =
            size_t(inner.Holder) < outer.size() ? outer[size_t(inner.Holder)] : NoElement;
        if (holder == NoElement || !side.OpensContent(holder)) continue;
        TieList(side, int(k), inner.List, inner.Base, holder + 1, side.SubtreeEnd(holder),
                elementOf);
    }
    // The records' texts belong to the scan, which ends here; only the matches stay.
    for (Asn1Schema::InnerMatch& inner : Match.Inner)
        std::vector<Asn1Ber::OutputList>().swap(inner.List);
    Shared.clear();
    ByKey.clear();
}

// Walks the list's records and the side's elements [from, to) together, both in the order
// of their offsets. The elements inside an opened content belong to other lists and are
// stepped over whole, so every element is passed by one walk only.
void TCompareFields::TieList(const Asn1Compare::DecodedSide& side, int list,
                             const std::vector<Asn1Ber::OutputList>& records, int64_t base,
                             ElementIndex from, ElementIndex to,
                             std::vector<std::vector<ElementIndex>>& elementOf) {
    std::vector<ElementIndex>& mine = elementOf[size_t(list + 1)];
    mine.assign(records.size(), NoElement);
    const Asn1Schema::MatchResult& result = ResultOf(list);
    // The side's elements are read through a cursor: one step each, but past an opened
    // content.
    Asn1Compare::DecodedSide::Cursor at(side);
    auto next = [&side](ElementIndex e) {
        return side.OpensContent(e) ? side.SubtreeEnd(e) : e + 1;
    };
    ElementIndex e = from;
    for (size_t i = 0; i < records.size() && e < to; ++i) {
        const Asn1Ber::OutputList& r = records[i];
        if (r.IsEndOfContents()) continue;
        const int64_t pos = base + r.Pos;
        while (e < to && at.Offset(e) < pos)
            e = next(e);
        if (e >= to || at.Offset(e) != pos) continue;
        mine[i] = e;
        PlaceOf[size_t(e)] = {list, int32_t(i)};
        const Asn1Schema::ElementMatch& m = result.Elements[i];
        if (m.Type >= 0) FieldOf[size_t(e)] = FieldIndex(result, m);
        e = next(e);
    }
}

// Most elements share their field with many others (every `[0]`, every `algorithm`): those
// without CHOICE alternatives, or with one, are found by what makes their text, and only a
// text not made before is made.
int32_t TCompareFields::FieldIndex(const Asn1Schema::MatchResult& result,
                                   const Asn1Schema::ElementMatch& m) {
    FieldKey key{};
    const bool keyed = m.AltCount <= 1;
    if (keyed) {
        key = {m.Field.Owner,
               m.Field.Index,
               m.Field.Valid() ? -1 : m.Item,
               -1,
               -1,
               m.Parent < 0 ? m.Type : -1};
        if (m.AltCount == 1) {
            key[3] = result.Alternatives[m.AltFirst].Owner;
            key[4] = result.Alternatives[m.AltFirst].Index;
        }
        if (const auto it = ByKey.find(key); it != ByKey.end()) return it->second;
    }
    std::string text = FieldText(*Schema_, result, m);
    int32_t index = -1;
    if (!text.empty()) {
        const auto [it, added] = Shared.emplace(std::move(text), int32_t(Texts.size()));
        if (added) Texts.push_back(it->first);
        index = it->second;
    }
    if (keyed) ByKey.emplace(key, index);
    return index;
}

const Asn1Schema::MatchResult& TCompareFields::ResultOf(int list) const {
    return list < 0 ? Match.Outer : Match.Inner[size_t(list)].Match;
}

std::string TCompareFields::TypeName() const {
    return Named() ? Asn1Schema::TypeName(*Schema_, Match.Outer.Root) : std::string();
}

std::string_view TCompareFields::Field(ElementIndex e) const {
    if (e < 0 || size_t(e) >= FieldOf.size() || FieldOf[size_t(e)] < 0) return {};
    return Texts[size_t(FieldOf[size_t(e)])];
}

bool TCompareFields::HasPath(ElementIndex e) const {
    if (!Named() || e < 0 || size_t(e) >= PlaceOf.size()) return false;
    const Place p = PlaceOf[size_t(e)];
    return p.Record >= 0 && ResultOf(p.List).Elements[size_t(p.Record)].Type >= 0;
}

std::string TCompareFields::Path(ElementIndex e) const {
    if (!Named() || e < 0 || size_t(e) >= PlaceOf.size()) return {};
    const Place p = PlaceOf[size_t(e)];
    if (p.Record < 0) return {};
    const Asn1Schema::ElementMatch& m = ResultOf(p.List).Elements[size_t(p.Record)];
    if (m.Type < 0) return {};
    std::string path = Asn1Schema::FullPath(*Schema_, Match, p.List, size_t(p.Record));
    // The element that fills the PDU or a content (`extnValue/`) adds its type's name.
    if (path.empty() || path.ends_with('/')) path += Asn1Schema::TypeName(*Schema_, m.Type);
    return path;
}
