// A type node as compact text, one line: `SEQUENCE { version [0] EXPLICIT INTEGER DEFAULT 0,
// serial INTEGER, ... }`. Inline types are written out; references by name ("Name
// (undefined)" for an undefined one). For tests and messages.
#pragma once

#include "SchemaTypes.h"

#include <string>

namespace Asn1Schema {

std::string Describe(const Schema& schema, int type);
// `1.2.3: Foo, 1.2.4: (absent)` in the table's order.
std::string DescribeTable(const Schema& schema, int table);
std::string TagText(const Tag& tag); // "[0]", "[APPLICATION 3]", "[UNIVERSAL 16]"

} // namespace Asn1Schema
