#include "TypePick.h"

#include "BuiltinModules.h"
#include "ModuleSet.h"

#include <set>
#include <utility>

namespace Asn1Schema {

Schema LinkWithBuiltins(std::vector<ModuleFileText> userFiles) {
    ModuleSet set;
    for (const ModuleText& builtin : BuiltinModuleTexts())
        set.Add("builtin/" + builtin.FileName, builtin.Text);
    for (ModuleFileText& file : userFiles)
        set.Add(std::move(file.File), std::move(file.Text));
    return std::move(set).Link();
}

std::vector<int> PduCandidates(const Schema& schema, const std::vector<std::string>& userFiles) {
    std::vector<int> candidates;
    for (const std::string& name : BuiltinPduTypes())
        if (const int type = schema.Find(name); type >= 0) candidates.push_back(type);
    const std::set<std::string> own(userFiles.begin(), userFiles.end());
    for (const int type : schema.Unreferenced())
        if (own.contains(schema.Types[size_t(type)].File)) candidates.push_back(type);
    return candidates;
}

std::vector<TypeFit> RankPduTypes(const Schema& schema, const std::vector<std::string>& userFiles,
                                  const std::vector<Asn1Ber::OutputList>& list,
                                  const Asn1Ber::DecoderStatistics& stats) {
    return RankTypes(schema, PduCandidates(schema, userFiles), list, stats);
}

} // namespace Asn1Schema
