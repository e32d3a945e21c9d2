// Module texts parsed and linked: two texts (the input split at its first NUL), every
// top-level type described with its outer tags, and every index of the schema checked to
// point into its vector. Nothing may crash, hang or recurse without bound.
#include "ModuleSet.h"
#include "SchemaDescribe.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckIndexes(const Asn1Schema::Schema& s) {
    const auto valid = [&](int t, bool optional) {
        Require((optional && t == -1) || (t >= 0 && size_t(t) < s.Types.size()));
    };
    for (const Asn1Schema::TypeNode& n : s.Types) {
        const bool needsTarget = n.Kind == Asn1Schema::TypeKind::Tagged ||
                                 n.Kind == Asn1Schema::TypeKind::SequenceOf ||
                                 n.Kind == Asn1Schema::TypeKind::SetOf;
        valid(n.Target, !needsTarget);
        for (const Asn1Schema::Component& c : n.Components)
            valid(c.Type, false);
        Require(n.TableIndex >= -1 && n.TableIndex < int(s.Tables.size()));
    }
    for (const Asn1Schema::Table& t : s.Tables)
        for (const Asn1Schema::TableRow& r : t.Rows)
            valid(r.Type, true);
    for (const Asn1Schema::Diagnostic& d : s.Diagnostics)
        Require(d.Line >= 1 && d.Column >= 0 && !d.Message.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t nul = text.find('\0');
    Asn1Schema::ModuleSet set;
    set.Add("a.asn", std::string(text.substr(0, nul)));
    if (nul != std::string_view::npos) set.Add("b.asn", std::string(text.substr(nul + 1)));
    const Asn1Schema::Schema schema = std::move(set).Link();
    CheckIndexes(schema);
    for (const Asn1Schema::Schema::Entry& e : schema.TopLevel) {
        Require(schema.Find(e.Module + "." + e.Name) >= 0);
        Require(!Asn1Schema::Describe(schema, e.Type).empty());
        schema.OuterTagsOf(e.Type);
    }
    for (size_t t = 0; t < schema.Tables.size(); ++t)
        Asn1Schema::DescribeTable(schema, int(t));
    for (int t : schema.Unreferenced())
        Require(t >= 0 && size_t(t) < schema.Types.size());
    return 0;
}
