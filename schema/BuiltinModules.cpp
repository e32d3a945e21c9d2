#include "BuiltinModules.h"

#include "ModuleSet.h"
#include "modules/BuiltinPieces.h"

#include <utility>

namespace Asn1Schema {

const std::vector<ModuleText>& BuiltinModuleTexts() {
    static const std::vector<ModuleText> texts = [] {
        std::vector<ModuleText> out;
        for (size_t i = 0; i < Builtin::PieceCount; ++i) {
            const Builtin::Piece& piece = Builtin::Pieces[i];
            if (out.empty() || out.back().FileName != piece.File)
                out.push_back({piece.File, std::string()});
            out.back().Text += piece.Text;
        }
        return out;
    }();
    return texts;
}

const Schema& BuiltinSchema() {
    static const Schema schema = [] {
        ModuleSet set;
        for (const ModuleText& m : BuiltinModuleTexts())
            set.Add(m.FileName, m.Text);
        return std::move(set).Link();
    }();
    return schema;
}

} // namespace Asn1Schema
