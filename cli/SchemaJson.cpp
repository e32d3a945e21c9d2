#include "SchemaJson.h"

#include "ElementNotes.h"
#include "Matcher.h"
#include "Readable.h"
#include "SchemaCommand.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

constexpr int ExitOk = 0, ExitTrouble = 2;

// The matcher's names of the input's list and of each BER inside a content it matched.
class SchemaNotes : public Asn1Ber::ElementNotes {
public:
    SchemaNotes(const Asn1Schema::Schema& schema, const Asn1Schema::FullMatch& match,
                const std::vector<Asn1Ber::OutputList>& list)
        : Schema(schema), Match(match), List(list) {
        for (size_t k = 0; k < match.Inner.size(); ++k)
            Contents.emplace(std::pair(match.Inner[k].Outer, match.Inner[k].Holder), int(k));
    }

    std::vector<Asn1Schema::TypeFit> Candidates;
    const Asn1Schema::TypeFit* Chosen = nullptr;

    std::string_view TypeName(int list, size_t record) override {
        if (Unmatched()) return {};
        // Built once per type: a PDU names few types, each for many elements.
        const int type = Of(list, record).Type;
        if (type < 0) return {};
        if (Names.empty()) Names.resize(Schema.Types.size());
        std::optional<std::string>& name = Names[size_t(type)];
        if (!name) name = Asn1Schema::TypeName(Schema, type);
        return *name;
    }

    void WriteMembers(Asn1Ber::JsonWriter& json, int list, size_t record) override {
        if (Unmatched()) return;
        const Asn1Schema::ElementMatch& m = Of(list, record);
        // An element the type does not place, and all inside it, has neither field nor path.
        if (Asn1Schema::PlacedByType(m.Status)) {
            if (m.Parent >= 0) WriteField(json, m);
            json.Key("path");
            json.String(PathOf(list, record));
        }
        WriteValueName(json, m, RecordOf(list, record));
        if (m.Status != Asn1Schema::MatchStatus::Matched &&
            m.Status != Asn1Schema::MatchStatus::None) {
            json.Key("schemaStatus");
            json.PlainString(Asn1Schema::MatchStatusText(m.Status));
        }
        WriteMissing(json, ResultOf(list), m);
    }

    int ContentList(int list, size_t holder) override {
        const auto it = Contents.find(std::pair(list, int64_t(holder)));
        return it == Contents.end() ? NoList : it->second;
    }

    void WriteSummary(Asn1Ber::JsonWriter& json) override {
        json.Key("schema");
        if (Unmatched()) return json.Null();
        json.BeginObject();
        const Asn1Schema::TypeNode& node = Schema.Types[size_t(Match.Outer.Root)];
        json.Key("module");
        json.String(node.Module);
        json.Key("type");
        json.String(node.Name);
        json.Key("score");
        if (Chosen != nullptr)
            WriteScore(json, Chosen->Score);
        else
            json.Null();
        json.Key("candidates");
        json.BeginArray();
        for (const Asn1Schema::TypeFit& fit : Candidates) {
            const Asn1Schema::TypeNode& c = Schema.Types[size_t(fit.Type)];
            json.BeginObject();
            json.Key("type");
            json.String(c.Name);
            json.Key("module");
            json.String(c.Module);
            json.Key("score");
            WriteScore(json, fit.Score);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }

private:
    // No type fits the input's first element: nothing is named.
    bool Unmatched() const { return Match.Outer.Root < 0; }
    const Asn1Schema::MatchResult& ResultOf(int list) const {
        return list < 0 ? Match.Outer : Match.Inner[size_t(list)].Match;
    }
    const Asn1Schema::ElementMatch& Of(int list, size_t record) const {
        return ResultOf(list).Elements[record];
    }
    const Asn1Ber::OutputList& RecordOf(int list, size_t record) const {
        return list < 0 ? List[record] : Match.Inner[size_t(list)].List[record];
    }

    // FullPath of the record: the document asks for the records of each list in order, so a
    // cursor per list builds each path from its parent's.
    std::string_view PathOf(int list, size_t record) {
        if (Paths.empty()) Paths.resize(Match.Inner.size() + 1);
        std::unique_ptr<ListPaths>& paths = Paths[size_t(list + 1)];
        if (!paths) {
            paths = std::make_unique<ListPaths>(Schema, ResultOf(list));
            if (list != InputList) {
                const Asn1Schema::InnerMatch& inner = Match.Inner[size_t(list)];
                paths->Prefix =
                    Asn1Schema::FullPath(Schema, Match, inner.Outer, size_t(inner.Holder)) + "/";
            }
        }
        const std::string_view path = paths->Cursor.Path(record);
        if (list == InputList) return path;
        paths->Full.assign(paths->Prefix).append(path);
        return paths->Full;
    }

    // The score as a share, three decimals, never below 0.
    static void WriteScore(Asn1Ber::JsonWriter& json, double score) {
        char text[16];
        std::snprintf(text, sizeof text, "%.3f", score < 0 ? 0.0 : score);
        json.Members();
        json.Reserve(16);
        json.Text(text);
    }

    void WriteField(Asn1Ber::JsonWriter& json, const Asn1Schema::ElementMatch& m) {
        if (m.Field.Valid()) {
            json.Key("field");
            json.String(Asn1Schema::ComponentName(Schema, m.Field));
        } else if (m.Item >= 0) {
            json.Key("field");
            // Written by hand: a printf per element costs more than the rest of its members.
            char item[16];
            char* end = item + sizeof item;
            char* p = end;
            *--p = ']';
            for (uint32_t v = uint32_t(m.Item);; v /= 10) {
                *--p = char('0' + v % 10);
                if (v < 10) break;
            }
            *--p = '[';
            json.PlainString(std::string_view(p, size_t(end - p)));
        }
    }

    void WriteValueName(Asn1Ber::JsonWriter& json, const Asn1Schema::ElementMatch& m,
                        const Asn1Ber::OutputList& r) {
        const std::vector<std::string_view> names = Asn1Schema::ValueNames(Schema, m, r);
        if (names.empty()) return;
        json.Key("valueName");
        const int resolved = Schema.Resolve(m.Type);
        const bool bits = resolved >= 0 && Schema.Types[size_t(resolved)].Keyword == "BIT STRING";
        if (!bits) return json.String(names.front());
        json.BeginArray();
        for (const std::string_view name : names)
            json.String(name);
        json.EndArray();
    }

    void WriteMissing(Asn1Ber::JsonWriter& json, const Asn1Schema::MatchResult& result,
                      const Asn1Schema::ElementMatch& m) {
        if (m.MissingCount > 0) {
            json.Key("missing");
            json.BeginArray();
            for (uint32_t i = 0; i < m.MissingCount; ++i)
                json.String(Asn1Schema::ComponentName(Schema, result.Missing[m.MissingFirst + i]));
            json.EndArray();
        }
        if (m.DefaultsCount == 0) return;
        json.Key("defaults");
        json.BeginArray();
        for (uint32_t i = 0; i < m.DefaultsCount; ++i) {
            const Asn1Schema::ComponentRef ref = result.Defaults[m.DefaultsFirst + i];
            json.BeginObject();
            json.Key("name");
            json.String(Asn1Schema::ComponentName(Schema, ref));
            json.Key("value");
            json.String(Schema.Types[size_t(ref.Owner)].Components[size_t(ref.Index)].DefaultValue);
            json.EndObject();
        }
        json.EndArray();
    }

    const Asn1Schema::Schema& Schema;
    const Asn1Schema::FullMatch& Match;
    const std::vector<Asn1Ber::OutputList>& List;
    std::map<std::pair<int, int64_t>, int> Contents; // the inner list of each holder
    std::vector<std::optional<std::string>> Names;   // by type, as they are met
    struct ListPaths {
        ListPaths(const Asn1Schema::Schema& schema, const Asn1Schema::MatchResult& match)
            : Cursor(schema, match) {}
        Asn1Schema::PathCursor Cursor;
        std::string Prefix; // the holder's path and '/'; "" for the input's list
        std::string Full;
    };
    std::vector<std::unique_ptr<ListPaths>> Paths; // by list + 1, as they are met
};

// The type named by schemaArg, and its fit among the ranked ones (nullptr when it does not fit
// the first element); root -1 for auto when none fits. False, after telling, for an unknown
// type.
bool ChooseRoot(const Asn1Schema::Schema& schema, const std::string& schemaArg,
                const std::vector<Asn1Schema::TypeFit>& fits, int& root,
                const Asn1Schema::TypeFit*& chosen) {
    if (schemaArg == "auto") {
        if (!fits.empty()) chosen = &fits.front();
        // Without a fitting type the JSON is written unnamed, with "schema": null.
        root = chosen != nullptr ? chosen->Type : -1;
    } else {
        root = schema.Find(schemaArg);
        if (root < 0) {
            std::fprintf(stderr, "asn1ber: unknown schema type '%s'\n", schemaArg.c_str());
            return false;
        }
        for (const Asn1Schema::TypeFit& fit : fits)
            if (fit.Type == root) chosen = &fit;
    }
    return true;
}

// The type a PDU is matched as: the modules linked (the built-in ones alone when none is
// given), the PDU scanned, the candidates ranked and the root chosen by schemaArg. It is
// filled in place, as Schema may point at Linked.
struct PickedType {
    Asn1Schema::Schema Linked;
    const Asn1Schema::Schema* Schema = nullptr;
    Asn1Ber::ScanResult Scan;
    std::vector<Asn1Schema::TypeFit> Fits;
    int Root = -1;
    const Asn1Schema::TypeFit* Chosen = nullptr;
};

// False, after telling why, when a module cannot be read or the type is unknown.
// The scan keeps the digits (Scan.Text): a clean text is not copied.
bool PickType(std::string cleanHex, const std::string& schemaArg,
              const std::vector<std::string>& modules, PickedType& p) {
    if (!LinkForPdu(modules, p.Linked, p.Schema)) return false;
    p.Scan = Asn1Ber::ScanAsn1BerOwned(std::move(cleanHex));
    p.Fits = Asn1Schema::RankPduTypes(*p.Schema, modules, p.Scan.List, p.Scan.Statistics);
    return ChooseRoot(*p.Schema, schemaArg, p.Fits, p.Root, p.Chosen);
}

} // namespace

int DecodeJsonWithSchema(std::string cleanHex, bool encapsulated, const std::string& schemaArg,
                         const std::vector<std::string>& modules, const Asn1Ber::DocumentSink& sink,
                         Asn1Ber::ScanStop& stop, bool& decoded) {
    PickedType picked;
    if (!PickType(std::move(cleanHex), schemaArg, modules, picked)) return ExitTrouble;
    const Asn1Schema::Schema* schema = picked.Schema;
    const Asn1Ber::ScanResult& scan = picked.Scan;
    const int root = picked.Root;
    const Asn1Schema::FullMatch match =
        encapsulated
            ? Asn1Schema::MatchWithContents(*schema, root, scan.List, scan.Statistics)
            : Asn1Schema::FullMatch{
                  Asn1Schema::MatchElements(*schema, root, scan.List, scan.Statistics), {}};
    SchemaNotes notes(*schema, match, scan.List);
    notes.Candidates = picked.Fits;
    notes.Chosen = picked.Chosen;
    // The matcher's scan is written as it is: the input is scanned once.
    decoded = Asn1Ber::DecodeAsn1BerJsonNoted(scan, encapsulated, notes, sink, &stop);
    return ExitOk;
}

namespace {

// The value names as the dump shows them: "keyCompromise", "digitalSignature, keyCertSign".
std::string ValueNamesText(const Asn1Schema::Schema& schema, const Asn1Schema::ElementMatch& m,
                           const Asn1Ber::OutputList& r) {
    std::string text;
    for (const std::string_view name : Asn1Schema::ValueNames(schema, m, r))
        text.append(text.empty() ? "" : ", ").append(name);
    return text;
}

void AddLabels(const Asn1Schema::Schema& schema, const Asn1Schema::MatchResult& result,
               const std::vector<Asn1Ber::OutputList>& list, int64_t base,
               std::unordered_map<int64_t, std::string>& labels,
               std::unordered_map<int64_t, std::string>& valueNames) {
    for (size_t i = 0; i < list.size() && i < result.Elements.size(); ++i) {
        if (list[i].IsEndOfContents()) continue;
        std::string label = Asn1Schema::DumpLabel(schema, result, result.Elements[i], list[i]);
        if (!label.empty()) labels.emplace(base + list[i].Pos, std::move(label));
        std::string names = ValueNamesText(schema, result.Elements[i], list[i]);
        if (!names.empty()) valueNames.emplace(base + list[i].Pos, std::move(names));
    }
}

} // namespace

int DumpLabels(const std::string& cleanHex, const std::string& schemaArg,
               const std::vector<std::string>& modules,
               std::unordered_map<int64_t, std::string>& labels,
               std::unordered_map<int64_t, std::string>& valueNames) {
    PickedType picked;
    if (!PickType(cleanHex, schemaArg, modules, picked)) return ExitTrouble;
    if (picked.Root < 0) return ExitOk;
    const Asn1Schema::Schema* schema = picked.Schema;
    const Asn1Ber::ScanResult& scan = picked.Scan;
    const int root = picked.Root;
    const Asn1Schema::FullMatch match =
        Asn1Schema::MatchWithContents(*schema, root, scan.List, scan.Statistics);
    AddLabels(*schema, match.Outer, scan.List, 0, labels, valueNames);
    for (const Asn1Schema::InnerMatch& inner : match.Inner)
        AddLabels(*schema, inner.Match, inner.List, inner.Base, labels, valueNames);
    return ExitOk;
}

int FieldPaths(const std::string& cleanHex, const std::string& schemaArg,
               const std::vector<std::string>& modules, bool contents,
               std::unordered_map<int64_t, std::string>& paths) {
    PickedType picked;
    if (!PickType(cleanHex, schemaArg, modules, picked)) return ExitTrouble;
    if (picked.Root < 0) return ExitOk;
    const Asn1Schema::Schema& schema = *picked.Schema;
    const Asn1Ber::ScanResult& scan = picked.Scan;
    const Asn1Schema::FullMatch match =
        contents
            ? Asn1Schema::MatchWithContents(schema, picked.Root, scan.List, scan.Statistics)
            : Asn1Schema::FullMatch{
                  Asn1Schema::MatchElements(schema, picked.Root, scan.List, scan.Statistics), {}};
    // Each list by the offset of its elements in the input: the BER inside a content starts
    // at its Base.
    // Each list's paths come from a cursor (each path from its parent's), after the path of
    // the content's holder: the cost stays linear in depth.
    auto add = [&](int list, const std::vector<Asn1Ber::OutputList>& records,
                   const Asn1Schema::MatchResult& result, int64_t base) {
        std::string prefix;
        if (list >= 0) {
            const Asn1Schema::InnerMatch& m = match.Inner[size_t(list)];
            prefix = Asn1Schema::FullPath(schema, match, m.Outer, size_t(m.Holder)) + "/";
        }
        Asn1Schema::PathCursor cursor(schema, result);
        for (size_t i = 0; i < records.size(); ++i) {
            const Asn1Ber::OutputList& r = records[i];
            if (r.IsEndOfContents() || result.Elements[i].Type < 0) continue;
            // The element inside an EXPLICIT wrapper shares its path; it is told apart by a
            // mark.
            // The element that fills a list (the top, or a content: `extnValue/`) adds its
            // type's name.
            std::string path = prefix + std::string(cursor.Path(i));
            if (path.empty() || path.ends_with('/'))
                path += Asn1Schema::TypeName(schema, result.Elements[i].Type);
            if (result.Elements[i].Inner) path += " (inner)";
            paths.emplace(base + r.Pos, std::move(path));
        }
    };
    add(-1, scan.List, match.Outer, 0);
    for (size_t k = 0; k < match.Inner.size(); ++k)
        add(int(k), match.Inner[k].List, match.Inner[k].Match, match.Inner[k].Base);
    return ExitOk;
}
