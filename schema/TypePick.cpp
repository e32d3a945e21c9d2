/*
 * Reads module texts from disk, links them with the built-in modules into one Schema, and ranks
 * that schema's likely outermost types against a decoded PDU. File names tie the steps together:
 * LinkWithBuiltins adds each user text under its File, and PduCandidates compares the names it is
 * given with the File of the type nodes as exact strings, so both need the same spelling.
 */
#include "TypePick.h"

#include "BuiltinModules.h"
#include "ModuleSet.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace Asn1Schema {

bool ReadModuleFile(const std::string& path, std::string& text, std::string& why, bool pipesToo) {
    text.clear();
    const auto fail = [&](const std::string& reason) {
        why = "cannot read " + path + ": " + reason;
        text.clear();
        return false;
    };
    std::error_code error;
    // status follows symbolic links, so a link to a folder is refused as a folder, while a link to
    // a regular file passes even when pipesToo is false.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return fail(error.message());
    if (std::filesystem::is_directory(status)) return fail("it is a folder");
    if (!pipesToo && !std::filesystem::is_regular_file(status)) return fail("not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    std::string piece(64 * 1024, '\0');
    while (in) {
        in.read(piece.data(), std::streamsize(piece.size()));
        text.append(piece.data(), size_t(in.gcount()));
        // Checked after each piece, so text never grows more than one 64 KB piece past the cap; a
        // file of exactly 64 MB still passes.
        if (text.size() > size_t(MaxModuleFileSize)) {
            text.clear();
            why = path + " is larger than 64 MB, not a module";
            return false;
        }
    }
    // The last read normally runs into the end and sets the fail bit too, so only bad() tells a
    // real read error from a finished file.
    if (in.bad()) return fail("read error");
    return true;
}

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
    // Without user files no type is the user's own: the walk over every type is skipped.
    if (userFiles.empty()) return candidates;
    const std::set<std::string> own(userFiles.begin(), userFiles.end());
    // Unreferenced covers the built-in modules as well; the File test drops their types, which
    // become candidates only through the name list above.
    for (const int type : schema.Unreferenced())
        if (own.contains(schema.Types[size_t(type)].File)) candidates.push_back(type);
    return candidates;
}

std::vector<TypeFit> RankPduTypes(const Schema& schema, const std::vector<std::string>& userFiles,
                                  const std::vector<Asn1Ber::OutputList>& list,
                                  const Asn1Ber::DecoderStatistics& stats) {
    return RankTypes(schema, PduCandidates(schema, userFiles), list, stats);
}

std::vector<TypeFit> RankPduTypes(const Schema& schema, const std::vector<std::string>& userFiles,
                                  const Asn1Ber::PackedList& list,
                                  const Asn1Ber::DecoderStatistics& stats) {
    return RankTypes(schema, PduCandidates(schema, userFiles), list, stats);
}

} // namespace Asn1Schema
