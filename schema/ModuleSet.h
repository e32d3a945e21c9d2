// A set of ASN.1 modules from several texts, linked into one Schema. Each text keeps its file
// name for the messages. Link() resolves imports by module name, expands COMPONENTS OF and
// parameterised types, computes tags under each module's tag default (EXPLICIT, IMPLICIT,
// AUTOMATIC) and turns object sets into tables from identifier values to types. What it cannot
// resolve gives a warning and stays usable: an unknown name becomes an Undefined node, an
// open type without a table is matched like ANY.
//
// Usage:
//     Asn1Schema::ModuleSet set;
//     set.Add("pkix.asn", text);
//     const Asn1Schema::Schema schema = set.Link();
//     for (const auto& d : schema.Diagnostics) std::puts(d.ToString().c_str());
//     const int cert = schema.Find("Certificate");
#pragma once

#include "SchemaSyntax.h"
#include "SchemaTypes.h"

#include <string>
#include <vector>

namespace Asn1Schema {

class ModuleSet {
public:
    // Parses the text at once; its diagnostics come with the linked schema.
    void Add(std::string fileName, std::string text);
    // Links a copy of the parsed texts, so the set can be linked again.
    Schema Link() const&;
    // Links the parsed texts themselves: no copy of a large set, which is used up.
    Schema Link() &&;
    const std::vector<Syntax::File>& Files() const { return files_; }

private:
    std::vector<Syntax::File> files_;
};

// Nesting of parameterised types past this depth is not expanded (the reference stays
// undefined, with a warning).
inline constexpr int MaxInstanceDepth = 32;

} // namespace Asn1Schema
