// The texts of the built-in modules as the generated source holds them: a file's text may be
// cut into several consecutive pieces of the same file name.
#pragma once

#include <cstddef>

namespace Asn1Schema::Builtin {

struct Piece {
    const char* File;
    const char* Text;
};

extern const Piece Pieces[];
extern const size_t PieceCount;

} // namespace Asn1Schema::Builtin
