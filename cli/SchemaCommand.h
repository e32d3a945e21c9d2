// asn1ber schema: commands on ASN.1 modules.
#pragma once

#include <string>
#include <vector>

// `schema check FILE.asn...`: parses and links the modules, lists their diagnostics and then
// each module's types with their kind; exit 1 when there is an error, 2 when a file cannot be
// read or the arguments are wrong, 0 otherwise (warnings included).
int SchemaCommand(const std::vector<std::string>& args);
