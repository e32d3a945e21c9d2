// decode --json --schema: the JSON view with the names a schema gives each element.
#pragma once

#include "Asn1Ber.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Writes the JSON of the PDU given as clean hex digits, matched against the type named by
// schemaArg ("auto": the best ranked candidate, "TYPE" or "Module.TYPE"), to the sink.
// Exit code: 0, or 2 when a module file cannot be read or the type is unknown (told on
// standard error); decoded is false when no document could be built.
int DecodeJsonWithSchema(std::string cleanHex, bool encapsulated, const std::string& schemaArg,
                         const std::vector<std::string>& modules, const Asn1Ber::DocumentSink& sink,
                         Asn1Ber::ScanStop& stop, bool& decoded);

// dump --schema: the names of the PDU's elements (and of the BER inside contents the type
// says holds BER) by the offset of their identifier, as they are shown after the indent, and
// the names of their values (named numbers, ENUMERATED items, the named bits set, joined by
// ", ") as they are shown after the value. Exit code as above; nothing is named when auto
// finds no type.
int DumpLabels(const std::string& cleanHex, const std::string& schemaArg,
               const std::vector<std::string>& modules,
               std::unordered_map<int64_t, std::string>& labels,
               std::unordered_map<int64_t, std::string>& valueNames);

// diff --schema: the field path of each element the type names, by the offset of its
// identifier; the top-level element by its type's name, the element inside an EXPLICIT
// wrapper with " (inner)" after the wrapper's path. With contents, also the elements of the
// BER inside contents the type says hold BER (`...extnValue/cA`). Exit code as above.
int FieldPaths(const std::string& cleanHex, const std::string& schemaArg,
               const std::vector<std::string>& modules, bool contents,
               std::unordered_map<int64_t, std::string>& paths);
