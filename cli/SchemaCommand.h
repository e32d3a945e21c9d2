// asn1ber schema: commands on ASN.1 modules.
#pragma once

#include "Asn1Ber.h"
#include "Matcher.h"
#include "SchemaTypes.h"
#include "TypePick.h"

#include <string>
#include <vector>

// `schema check FILE.asn...`: parses and links the modules, lists their diagnostics and then
// each module's types with their kind; exit 1 when there is an error, 2 when a file cannot be
// read or the arguments are wrong, 0 otherwise (warnings included).
int SchemaCommand(const std::vector<std::string>& args);

// `schema types [--schema-module F]... INPUT`: the types of the built-in modules (and the
// user's modules given, whose types that no other uses are candidates too) ranked by how well
// they fit the PDU given as clean hex digits, best first, one line each. Exit 0, or 2 when a
// module file cannot be read.
int SchemaTypes(const std::string& cleanHex, const std::vector<std::string>& moduleFiles);

// The schema a PDU is read with: the built-in one, or it linked with the user's module files
// (schema set to linked). The errors of the user's modules are told on standard error, the
// other modules are still used. False when a file cannot be read.
bool LinkForPdu(const std::vector<std::string>& moduleFiles, Asn1Schema::Schema& linked,
                const Asn1Schema::Schema*& schema);
