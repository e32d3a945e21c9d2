// Which type a PDU is read as: the built-in modules linked with the user's, and the candidate
// types ranked over a PDU's elements. The tool and the windows pick through these, so a PDU
// gets the same type in both.
#pragma once

#include "Asn1Ber.h"
#include "Matcher.h"
#include "SchemaTypes.h"

#include <string>
#include <vector>

namespace Asn1Schema {

// One user module file as read: its name (kept in the diagnostics) and its text.
struct ModuleFileText {
    std::string File;
    std::string Text;
};

// The most octets read of one module file: the built-in modules together take well under a
// megabyte, so this leaves room for any real module while a wrong file costs little.
inline constexpr long long MaxModuleFileSize = 64ll << 20;

// Reads a module file whole, in parts, so that a pipe or device ends at the cap too. False,
// with why ("cannot read FILE: No such file or directory", "cannot read FILE: it is a
// folder", "FILE is larger than 64 MB, not a module"). Only regular files when pipesToo is
// false (a program that must not wait on a pipe no one writes).
bool ReadModuleFile(const std::string& path, std::string& text, std::string& why, bool pipesToo);

// The built-in modules and the user's, linked together: the built-in ones come first, so
// that a user's module may import from them.
Schema LinkWithBuiltins(std::vector<ModuleFileText> userFiles);

// The candidate types of a PDU: the usual outer built-in types, then the types of the user's
// files that no other type uses.
std::vector<int> PduCandidates(const Schema& schema, const std::vector<std::string>& userFiles);

// The candidates ranked over the elements, best first (RankTypes: those that do not fit the
// first element are left out).
std::vector<TypeFit> RankPduTypes(const Schema& schema, const std::vector<std::string>& userFiles,
                                  const std::vector<Asn1Ber::OutputList>& list,
                                  const Asn1Ber::DecoderStatistics& stats);
std::vector<TypeFit> RankPduTypes(const Schema& schema, const std::vector<std::string>& userFiles,
                                  const Asn1Ber::PackedList& list,
                                  const Asn1Ber::DecoderStatistics& stats);

} // namespace Asn1Schema
