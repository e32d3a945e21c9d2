/*
 * Parses each text as it is added and hands the parsed files to a linker, as a copy or, from an
 * rvalue set, by moving them out.
 */
#include "ModuleSet.h"

#include "Linker.h"
#include "SchemaParser.h"

namespace Asn1Schema {

void ModuleSet::Add(std::string fileName, std::string text) {
    files_.push_back(ParseFile(std::move(fileName), std::move(text)));
}

Schema ModuleSet::Link() const& {
    return Asn1Schema::Link::Linker(files_).Run();
}

Schema ModuleSet::Link() && {
    std::vector<Syntax::File> files = std::move(files_);
    files_.clear();
    return Asn1Schema::Link::Linker(std::move(files)).Run();
}

} // namespace Asn1Schema
