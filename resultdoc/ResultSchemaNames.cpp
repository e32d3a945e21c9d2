/*
 * Keeps one scan of a PDU, the ranking of the schema's types against it, and the match of the one
 * type picked. Load must come first, since it sets the schema and scan that Pick matches; Pick
 * then fills Match_, and BuildEntries derives from it the sorted index of elements inside contents
 * and the offset where names stop. The lookups go through EntryAt, which turns an offset and depth
 * into a list number and an index, and ResultOf and RecordOf turn these into the match and the
 * record. List number -1 means the PDU's own list throughout, and other numbers index
 * Match_.Inner.
 */
#include "ResultSchemaNames.h"

#include "BuiltinModules.h"
#include "Readable.h"
#include "TextCase.h"
#include "TypePick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

namespace {

using Asn1Schema::MatchStatus;

// The universal type behind references and tags, where named numbers live; -1 when the
// type is none.
int NamedNumbersType(const Asn1Schema::Schema& schema, int type) {
    if (type < 0) return -1;
    int t = schema.Resolve(type);
    // The count bounds the walk, so tagged types that refer to each other in a ring cannot hold it
    // forever.
    for (size_t guard = 0; guard <= schema.Types.size(); ++guard) {
        const Asn1Schema::TypeNode& node = schema.Types[size_t(t)];
        // A tagged type without a target ends the walk too, and is then itself the answer.
        if (node.Kind != Asn1Schema::TypeKind::Tagged || node.Target < 0) break;
        t = schema.Resolve(node.Target);
    }
    return t;
}

// The first "RFC N" of the comment above each built-in module's header, by module name:
// the standard the module follows. Read once from the compiled-in texts.
const std::map<std::string, std::string, std::less<>>& BuiltinStandards() {
    // The lambda runs on the first call only, and later calls share the finished map.
    static const std::map<std::string, std::string, std::less<>> standards = [] {
        std::map<std::string, std::string, std::less<>> found;
        for (const Asn1Schema::ModuleText& module : Asn1Schema::BuiltinModuleTexts()) {
            const std::string_view text = module.Text;
            const size_t header = text.find(" DEFINITIONS");
            if (header == std::string_view::npos) continue;
            const size_t lineStart = text.rfind('\n', header);
            // A header on the very first line has no line break before it, so the name starts at 0
            // and the comment above is empty.
            const size_t nameStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
            // For a text of "-- See RFC 5280" and, on the next line, "Sample DEFINITIONS", the key
            // is Sample and the value RFC 5280. Cutting at nameStart keeps RFC numbers further
            // down in the module out of the search.
            const std::string_view comment = text.substr(0, nameStart);
            const size_t rfc = comment.find("RFC ");
            if (rfc == std::string_view::npos) continue;
            size_t end = rfc + 4;
            while (end < comment.size() && comment[end] >= '0' && comment[end] <= '9')
                ++end;
            // No digit followed "RFC ", so the module gets no standard and its captions fall back
            // on the module's name.
            if (end == rfc + 4) continue;
            found.emplace(std::string(text.substr(nameStart, header - nameStart)),
                          std::string(comment.substr(rfc, end - rfc)));
        }
        return found;
    }();
    return standards;
}

} // namespace

void TResultSchemaNames::Clear() {
    Schema_.reset();
    Scan_.reset();
    Candidates_.clear();
    Picked_ = -1;
    Match_ = Asn1Schema::FullMatch();
    Entries_.clear();
    StopAt_ = -1;
}

void TResultSchemaNames::Load(std::shared_ptr<const Asn1Schema::Schema> schema,
                              const std::vector<std::string>& userFiles, const TPduHex& pdu) {
    // An empty PDU goes on as a null scan: the other Load still keeps the schema, so type captions
    // work, but there are no candidates.
    Load(std::move(schema), userFiles, pdu.empty() ? nullptr : ScanPdu(pdu));
}

void TResultSchemaNames::Load(std::shared_ptr<const Asn1Schema::Schema> schema,
                              const std::vector<std::string>& userFiles,
                              std::shared_ptr<const TPduScan> scan) {
    // Clearing first is harmless even if the caller passes the schema or scan already held here,
    // because both parameters are owning copies.
    Clear();
    Schema_ = std::move(schema);
    if (!Schema_ || !scan || scan->Pdu.empty()) return;
    if (!scan->ListWhole) {
        // A list that was given up is tested again with this schema, which need not be the one it
        // was scanned for. If still no type fits, Scan_ stays null and Pick will name nothing;
        // otherwise the PDU is scanned anew without a test that could drop the list.
        if (!KeepList(Schema_, userFiles)(scan->List)) return;
        scan = ScanPdu(scan->Pdu);
    }
    Scan_ = std::move(scan);
    // List reads Scan_, so the scan must be stored before this call.
    Candidates_ = Asn1Schema::RankPduTypes(*Schema_, userFiles, List(), Scan_->Statistics);
}

// The ranking's first test of a candidate matches it against the first record alone; with a
// second record in the list that test reads what it reads over the whole list.
TKeepPduList TResultSchemaNames::KeepList(std::shared_ptr<const Asn1Schema::Schema> schema,
                                          std::vector<std::string> userFiles) {
    // The function returned owns its schema and file names, so it can be called after the caller's
    // own are gone.
    return [schema = std::move(schema),
            userFiles = std::move(userFiles)](const Asn1Ber::PackedList& firstTwo) {
        if (!schema) return false;
        return !Asn1Schema::RankTypes(*schema, Asn1Schema::PduCandidates(*schema, userFiles),
                                      firstTwo, Asn1Ber::DecoderStatistics(), 1)
                    .empty();
    };
}

int TResultSchemaNames::AutoType() const {
    // The limit itself counts: a score of exactly 0.9 is picked.
    return !Candidates_.empty() && Candidates_.front().Score >= AutoPickScore
               ? Candidates_.front().Type
               : -1;
}

void TResultSchemaNames::Pick(int type) {
    // All results of the last pick go before the new type is tested, so a refused type, or -1,
    // leaves no names behind and Active false.
    Match_ = Asn1Schema::FullMatch();
    Entries_.clear();
    StopAt_ = -1;
    Picked_ = -1;
    // The test for an empty list also covers a null Scan_, which the match below dereferences.
    if (!Schema_ || type < 0 || size_t(type) >= Schema_->Types.size() || List().empty()) return;
    Picked_ = type;
    Match_ = Asn1Schema::MatchWithContents(*Schema_, type, List(), Scan_->Statistics);
    // Must follow the match, from which the entries and the stop are made.
    BuildEntries();
}

const Asn1Ber::PackedList& TResultSchemaNames::List() const {
    // Lets callers take a reference and test for empty without asking whether a PDU is loaded.
    static const Asn1Ber::PackedList none;
    return Scan_ ? Scan_->List : none;
}

const Asn1Schema::MatchResult& TResultSchemaNames::ResultOf(int32_t list) const {
    return list < 0 ? Match_.Outer : Match_.Inner[size_t(list)].Match;
}

Asn1Ber::OutputList TResultSchemaNames::RecordOf(int32_t list, uint32_t index) const {
    // An inner record counts its Pos and Level from the start of its own list; BuildEntries adds
    // the base and the depth of the holder.
    return list < 0 ? List()[index] : Match_.Inner[size_t(list)].List[index];
}

// One entry per element of the BER inside contents, by offset; the PDU's own list is in the
// order of its offsets already. An element's depth is its level in its list, below its holder
// for the BER inside a content, as the window's rows show it.
void TResultSchemaNames::BuildEntries() {
    // Names stop where the scan stopped, and at a second top-level element, after which
    // nothing is named; past an unexpected element inside a structure its siblings still are.
    const auto stopsNames = [](MatchStatus status) { return status == MatchStatus::Stopped; };
    // The match may cover fewer elements than the list, so only indexes valid in both are used.
    const size_t outer = std::min(List().size(), Match_.Outer.Elements.size());
    for (size_t i = 0; i < outer && StopAt_ < 0; ++i) {
        const Asn1Ber::OutputList& r = List()[i];
        const MatchStatus status = Match_.Outer.Elements[i].Status;
        // The first such element ends the loop, and as offsets ascend it is the lowest. At level 0
        // an unexpected element stops names; deeper down it does not.
        if (!r.IsEndOfContents() &&
            (stopsNames(status) || (r.Level == 0 && status == MatchStatus::Unexpected)))
            StopAt_ = r.Pos;
    }
    std::vector<int64_t> innerDepth(Match_.Inner.size(), 0);
    for (size_t k = 0; k < Match_.Inner.size(); ++k) {
        const Asn1Schema::InnerMatch& inner = Match_.Inner[k];
        // A content inside another content needs the depth of the outer one, so this relies on
        // Match_.Inner listing the outer match first. A holder at level 3 of the PDU's list puts
        // its content at depth 4; a holder at level 1 in there puts the next content at 4 + 1 + 1
        // = 6.
        const int64_t holderDepth =
            inner.Outer < 0
                ? List()[size_t(inner.Holder)].Level
                : innerDepth[size_t(inner.Outer)] +
                      Match_.Inner[size_t(inner.Outer)].List[size_t(inner.Holder)].Level;
        innerDepth[k] = holderDepth + 1;
        const size_t count = std::min(inner.List.size(), inner.Match.Elements.size());
        for (size_t i = 0; i < count; ++i) {
            const Asn1Ber::OutputList& r = inner.List[i];
            if (r.IsEndOfContents()) continue;
            const int64_t offset = inner.Base + r.Pos;
            Entries_.push_back({offset, int32_t(k), int32_t(innerDepth[k] + r.Level), uint32_t(i)});
            // The inner lists need not come in the order of their offsets, nor after the stop
            // found above, so the lowest offset is kept.
            if (stopsNames(inner.Match.Elements[i].Status) && (StopAt_ < 0 || offset < StopAt_))
                StopAt_ = offset;
        }
    }
    // EntryAt searches these by halves and would miss elements if they were not in order.
    std::sort(Entries_.begin(), Entries_.end(),
              [](const TEntry& a, const TEntry& b) { return a.Offset < b.Offset; });
}

std::optional<TResultSchemaNames::TEntry> TResultSchemaNames::EntryAt(int64_t offset,
                                                                      int32_t depth) const {
    const Asn1Ber::PackedList& list = List();
    const size_t outer = std::min(list.size(), Match_.Outer.Elements.size());
    size_t low = 0, high = outer; // the first record at or after offset
    // With offsets 0, 4 and 8 and a search for 4, mid 1 sets high to 1, then mid 0 sets low to 1,
    // and the record at 1 is found. An offset past the last one leaves low at outer.
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (list.Packed(mid).Pos < offset)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < outer && list.Packed(low).Pos == offset && !list.Packed(low).IsEndOfContents()) {
        const Asn1Ber::PackedRecord& at = list.Packed(low);
        // An offset found in the PDU's own list is settled here: with the wrong depth the answer
        // is nothing, and the inner entries are not tried.
        if (depth >= 0 && int64_t(at.Level) != depth) return std::nullopt;
        return TEntry{offset, -1, int32_t(at.Level), uint32_t(low)};
    }
    // Reached for offsets that the PDU's own list does not name, as those inside a content, and
    // for its end-of-contents marks.
    const auto it =
        std::lower_bound(Entries_.begin(), Entries_.end(), offset,
                         [](const TEntry& e, int64_t value) { return e.Offset < value; });
    if (it == Entries_.end() || it->Offset != offset || (depth >= 0 && it->Depth != depth))
        return std::nullopt;
    return *it;
}

std::string TResultSchemaNames::FieldText(const Asn1Schema::MatchResult& result,
                                          const Asn1Schema::ElementMatch& m) const {
    return Asn1Schema::FieldLabel(*Schema_, result, m);
}

std::string TResultSchemaNames::ValuesText(const Asn1Schema::ElementMatch& m,
                                           const Asn1Ber::OutputList& record) const {
    const std::vector<std::string_view> names = Asn1Schema::ValueNames(*Schema_, m, record);
    // Elements without a named value leave here, before the type number below is used as an index.
    if (names.empty()) return {};
    const int type = NamedNumbersType(*Schema_, m.Type);
    const Asn1Schema::TypeNode& node = Schema_->Types[size_t(type)];
    std::string text;
    // Several bits can be set at once, so all names are joined; any other type has one value,
    // shown as its first name with the number.
    if (node.Keyword == "BIT STRING") {
        for (const std::string_view name : names) {
            if (!text.empty()) text += ", ";
            text += name;
        }
        return text;
    }
    text = names.front();
    // The number is looked up by name in the type's own list; if it is not there, the name stands
    // alone.
    for (const Asn1Schema::NamedNumber& named : node.Named)
        if (named.Name == names.front()) {
            text += "(" + std::to_string(named.Value) + ")";
            break;
        }
    return text;
}

void TResultSchemaNames::AddMissing(const Asn1Schema::MatchResult& result,
                                    const Asn1Schema::ElementMatch& m,
                                    TSchemaElementNames& names) const {
    for (uint32_t i = 0; i < m.MissingCount; ++i)
        names.Missing.emplace_back(
            Asn1Schema::ComponentName(*Schema_, result.Missing[m.MissingFirst + i]));
    for (uint32_t i = 0; i < m.DefaultsCount; ++i) {
        const Asn1Schema::ComponentRef ref = result.Defaults[m.DefaultsFirst + i];
        // A reference names the type that owns the component and its place there, which need not
        // be the element's own type.
        const Asn1Schema::Component& c =
            Schema_->Types[size_t(ref.Owner)].Components[size_t(ref.Index)];
        std::string text = c.Name;
        const std::string type = Asn1Schema::TypeName(*Schema_, c.Type);
        if (!type.empty()) text += " " + type;
        text += " DEFAULT " + c.DefaultValue;
        names.Defaults.push_back(std::move(text));
    }
}

TSchemaElementNames TResultSchemaNames::CellNamesAt(int64_t offset, int32_t depth) const {
    TSchemaElementNames names;
    const std::optional<TEntry> entry = EntryAt(offset, depth);
    if (!entry) return names;
    const Asn1Schema::MatchResult& result = ResultOf(entry->List);
    const Asn1Schema::ElementMatch& m = result.Elements[entry->Index];
    names.Found = true;
    names.Status = m.Status;
    // The topmost element of a list has no parent and hence no field name.
    if (m.Parent >= 0) names.Field = FieldText(result, m);
    names.Type = Asn1Schema::TypeName(*Schema_, m.Type);
    names.Values = ValuesText(m, RecordOf(entry->List, entry->Index));
    return names;
}

void TResultSchemaNames::AbsentCounts(int64_t offset, int32_t depth, int& missing,
                                      int& defaults) const {
    // Set before the lookup, so that both are zero when no element is found.
    missing = defaults = 0;
    const std::optional<TEntry> entry = EntryAt(offset, depth);
    if (!entry) return;
    const Asn1Schema::ElementMatch& m = ResultOf(entry->List).Elements[entry->Index];
    missing = m.MissingCount;
    defaults = m.DefaultsCount;
}

TSchemaElementNames TResultSchemaNames::NamesAt(int64_t offset, int32_t depth) const {
    TSchemaElementNames names = CellNamesAt(offset, depth);
    if (!names.Found) return names;
    // Found was set from this same lookup with the same arguments, so the entry is there and can
    // be used without a test.
    const std::optional<TEntry> entry = EntryAt(offset, depth);
    const Asn1Schema::MatchResult& result = ResultOf(entry->List);
    const Asn1Schema::ElementMatch& m = result.Elements[entry->Index];
    // The module that defines the type, not the one that refers to it.
    if (m.Type >= 0) names.Module = Schema_->Types[size_t(Schema_->Resolve(m.Type))].Module;
    // An element the type does not place has no path (as in the tool's JSON); "" belongs to
    // the top-level one.
    if (Asn1Schema::PlacedByType(m.Status) || m.Status == MatchStatus::None)
        names.Path = Asn1Schema::FullPath(*Schema_, Match_, entry->List, entry->Index);
    AddMissing(result, m, names);
    return names;
}

std::unordered_map<int64_t, std::string> TResultSchemaNames::DumpLabels() const {
    std::unordered_map<int64_t, std::string> labels;
    const auto add = [&](const TEntry& entry) {
        const Asn1Schema::MatchResult& result = ResultOf(entry.List);
        const Asn1Schema::ElementMatch& m = result.Elements[entry.Index];
        const Asn1Ber::OutputList& r = RecordOf(entry.List, entry.Index);
        std::string label = Asn1Schema::DumpLabel(*Schema_, result, m, r);
        // An offset keeps the first label given to it, and the PDU's own elements are added before
        // the inner ones.
        if (!label.empty()) labels.emplace(entry.Offset, std::move(label));
    };
    // Without a pick the schema may be null, and add would dereference it.
    if (!Active()) return labels;
    const size_t outer = std::min(List().size(), Match_.Outer.Elements.size());
    for (size_t i = 0; i < outer; ++i)
        if (!List()[i].IsEndOfContents())
            add({List()[i].Pos, -1, int32_t(List()[i].Level), uint32_t(i)});
    for (const TEntry& entry : Entries_)
        add(entry);
    return labels;
}

bool TResultSchemaNames::MatchesAt(int64_t offset, std::string_view needle) const {
    // The depth -1 takes the element at whatever depth it has; that depth then goes into the
    // names' lookup.
    const std::optional<TEntry> entry = EntryAt(offset, -1);
    if (needle.empty() || !entry) return false;
    const TSchemaElementNames names = CellNamesAt(offset, entry->Depth);
    for (const std::string* text : {&names.Field, &names.Type, &names.Values})
        if (TextCase::ContainsNoCase(*text, needle)) return true;
    return false;
}

std::string TResultSchemaNames::ExpectedAt(int64_t offset, int32_t depth) const {
    const std::optional<TEntry> entry = EntryAt(offset, depth);
    if (!entry) return {};
    const Asn1Schema::MatchResult& result = ResultOf(entry->List);
    const Asn1Schema::ElementMatch& m = result.Elements[entry->Index];
    // Only an unexpected element with a parent goes on, as the answer is read from the parent's
    // type.
    if (m.Status != MatchStatus::Unexpected || m.Parent < 0) return {};
    const Asn1Schema::ElementMatch& parent = result.Elements[size_t(m.Parent)];
    const int type = NamedNumbersType(*Schema_, parent.Type);
    if (type < 0) return {};
    const Asn1Schema::TypeNode& node = Schema_->Types[size_t(type)];
    // A list type has no components to choose from: each place takes the one item type, whatever
    // the siblings are.
    if (node.Kind == Asn1Schema::TypeKind::SequenceOf || node.Kind == Asn1Schema::TypeKind::SetOf)
        return Asn1Schema::TypeName(*Schema_, node.Target);
    // A SEQUENCE could take a component after the last one filled before the element; a SET
    // or CHOICE any that no sibling fills.
    const bool inOrder = node.Kind == Asn1Schema::TypeKind::Sequence;
    std::vector<bool> filled(node.Components.size(), false);
    size_t from = 0;
    const int64_t parentLevel = RecordOf(entry->List, uint32_t(m.Parent)).Level;
    for (size_t i = size_t(m.Parent) + 1; i < result.Elements.size(); ++i) {
        // The first record back at the parent's level or above ends its content; deeper
        // descendants stay in the walk and are passed over by the Parent test.
        if (RecordOf(entry->List, uint32_t(i)).Level <= parentLevel) break;
        const Asn1Schema::ElementMatch& s = result.Elements[i];
        // A field's index counts within its owner type, so one owned by another type would mark
        // the wrong component.
        if (s.Parent != m.Parent || !s.Field.Valid() || s.Field.Owner != type ||
            size_t(s.Field.Index) >= filled.size())
            continue;
        filled[size_t(s.Field.Index)] = true;
        // Siblings after the element count as filled but do not move the start. In a SEQUENCE of
        // a, b, c and d with a before the element and d after it, from is 1 and the answer is b,
        // c. With only b before it, a SEQUENCE gives c, d and a SET gives a, c, d.
        if (inOrder && i < entry->Index) from = size_t(s.Field.Index) + 1;
    }
    std::string text;
    for (size_t c = inOrder ? from : 0; c < node.Components.size(); ++c) {
        if (filled[c]) continue;
        if (!text.empty()) text += ", ";
        text += node.Components[c].Name;
    }
    return text;
}

std::string TResultSchemaNames::TypeCaption(int type) const {
    // Types from outside, such as a caller's -1, give an empty caption instead of a bad index.
    if (!Schema_ || type < 0 || size_t(type) >= Schema_->Types.size()) return {};
    const Asn1Schema::TypeNode& node = Schema_->Types[size_t(type)];
    const auto& standards = BuiltinStandards();
    const auto it = standards.find(node.Module);
    // Only built-in modules that cite an RFC are in the map; for the others the module's name
    // stands in the parentheses.
    return node.Name + " (" + (it != standards.end() ? it->second : node.Module) + ")";
}

std::string TResultSchemaNames::CandidateText(const Asn1Schema::TypeFit& fit) const {
    char score[16];
    // A negative score is shown as 0%. The percentage is rounded, so 0.896 reads 90% although
    // AutoType, which compares the score itself, does not pick it.
    std::snprintf(score, sizeof score, " %.0f%%", std::max(0.0, fit.Score) * 100.0);
    return TypeCaption(fit.Type) + score;
}
