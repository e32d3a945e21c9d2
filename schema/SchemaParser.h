// The parser of ASN.1 notation (X.680, X.681, X.683 as far as the common modules use them):
// module text into the syntax tree of SchemaSyntax.h. A recursive descent whose depth is
// capped: nesting past MaxNesting stops the assignment with "nesting too deep". Each problem
// gives one diagnostic; the parser then goes on at the next assignment, so a module with
// errors still gives every assignment it could read.
#pragma once

#include "SchemaSyntax.h"

#include <string>
#include <string_view>

namespace Asn1Schema {

inline constexpr int MaxNesting = 200;

// Lexes and parses the text; the diagnostics go into the file.
Syntax::File ParseFile(std::string fileName, std::string text);

// Parses one type at `pos` of a parsed file, appending its nodes to the file's types and
// any diagnostic to `diagnostics`; returns the type, or -1 after a diagnostic. `pos` ends
// after the type. Used by the linker for the settings of objects, whose notation is known
// only once their class is.
int ParseTypeAt(Syntax::File& file, size_t& pos, size_t end, std::vector<Diagnostic>& diagnostics);

// One past the end of the value or setting that starts at `pos`: a braces group, a signed
// number, a single token, `alternative : value`; `pos` itself when nothing fits.
size_t SkipItem(const Syntax::File& file, size_t pos, size_t end);

// The tokens [First, Last) as written, joined by single blanks.
std::string RangeText(const Syntax::File& file, Syntax::Range range);

// The name of the token for "found '...'" in messages ("end of text" for the end).
std::string FoundText(const Syntax::File& file, size_t token);

bool IsTypeKeyword(std::string_view word);

} // namespace Asn1Schema
