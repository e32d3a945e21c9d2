#include "ModuleSet.h"

#include "Linker.h"
#include "SchemaParser.h"

namespace Asn1Schema {

void ModuleSet::Add(std::string fileName, std::string text) {
    files_.push_back(ParseFile(std::move(fileName), std::move(text)));
}

Schema ModuleSet::Link() const {
    return Asn1Schema::Link::Linker(files_).Run();
}

} // namespace Asn1Schema
