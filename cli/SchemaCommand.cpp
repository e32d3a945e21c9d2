/*
 * Links the user's ASN.1 module files with the built-in modules, then either reports on those
 * modules or ranks the types that fit a PDU. Both paths read files through the same linking
 * helper, but the ranking path skips it and uses the built-in schema directly when no files are
 * given. Reports are built in memory and written to standard output in one go at the end, while
 * usage, file and module errors met on the ranking path go to standard error. The functions that
 * run a command return the process exit code.
 */
#include "SchemaCommand.h"

#include "Asn1Ber.h"
#include "BuiltinModules.h"
#include "Matcher.h"
#include "ModuleSet.h"
#include "SchemaTypes.h"
#include "TypePick.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>

namespace {

constexpr int ExitOk = 0, ExitErrors = 1, ExitTrouble = 2;
// Returns the exit code as well as printing, so that a caller can reject its arguments with a
// single return statement.
int Usage(const std::string& why) {
    std::fprintf(stderr, "asn1ber: %s\nUsage: asn1ber schema check FILE.asn [FILE.asn ...]\n",
                 why.c_str());
    return ExitTrouble;
}

bool ReadText(const std::string& path, std::string& text) {
    std::string why;
    if (Asn1Schema::ReadModuleFile(path, text, why, true)) return true;
    std::fprintf(stderr, "asn1ber: %s\n", why.c_str());
    return false;
}

// Follows the type through Resolve first, so the kind shown is that of the resolved node. For a
// universal type the text comes from the node's Keyword, so keep the schema alive while the result
// is in use.
std::string_view KindText(const Asn1Schema::Schema& schema, int type) {
    using Asn1Schema::TypeKind;
    const int resolved = schema.Resolve(type);
    // The negative test must come first: cast to size_t, -1 would become a huge index.
    if (resolved < 0 || size_t(resolved) >= schema.Types.size()) return "undefined";
    const Asn1Schema::TypeNode& node = schema.Types[size_t(resolved)];
    switch (node.Kind) {
    case TypeKind::Universal:
        return node.Keyword;
    case TypeKind::Sequence:
        return "SEQUENCE";
    case TypeKind::Set:
        return "SET";
    case TypeKind::Choice:
        return "CHOICE";
    case TypeKind::SequenceOf:
        return "SEQUENCE OF";
    case TypeKind::SetOf:
        return "SET OF";
    case TypeKind::Tagged:
        return "tagged";
    case TypeKind::Reference:
        return "reference";
    case TypeKind::Any:
        return "ANY";
    case TypeKind::OpenType:
        return "open type";
    case TypeKind::Undefined:
        return "undefined";
    }
    // Reached only if Kind holds a value that no case names; each case above returns.
    return "";
}

// The built-in modules and the user's files, linked together. False when a file cannot be read.
bool LinkWithBuiltins(const std::vector<std::string>& files, Asn1Schema::Schema& schema) {
    std::vector<Asn1Schema::ModuleFileText> texts;
    for (const std::string& file : files) {
        std::string text;
        if (!ReadText(file, text)) return false;
        texts.push_back({file, std::move(text)});
    }
    schema = Asn1Schema::LinkWithBuiltins(std::move(texts));
    return true;
}

int Check(const std::vector<std::string>& files) {
    if (files.empty()) return Usage("schema check needs at least one module file");
    // Every argument is tested before any file is opened. A file whose name starts with a dash has
    // to be given with a directory, as in ./-x.asn.
    for (const std::string& file : files)
        if (file.starts_with("-")) return Usage("unexpected argument '" + file + "'");
    // Only the user's own modules and their diagnostics are listed.
    const std::set<std::string> own(files.begin(), files.end());
    Asn1Schema::Schema schema;
    if (!LinkWithBuiltins(files, schema)) return ExitTrouble;
    std::ostringstream out;
    bool errors = false;
    for (const Asn1Schema::Diagnostic& d : schema.Diagnostics) {
        // The match is on the path exactly as typed, so File must keep the spelling that was
        // passed to the linker.
        if (!own.contains(d.File)) continue;
        out << d.ToString() << '\n';
        // Only diagnostics that passed the filter count, so an error reported for another file
        // does not change the exit code.
        errors = errors || d.Level == Asn1Schema::Severity::Error;
    }
    for (const Asn1Schema::ModuleInfo& module : schema.Modules) {
        if (!own.contains(module.File)) continue;
        out << module.Name << " (" << module.File << "): " << module.TypeNames.size()
            << (module.TypeNames.size() == 1 ? " type\n" : " types\n");
        // The lookup uses the qualified name, such as M.T for type T of module M, so equal type
        // names in two modules stay apart.
        for (const std::string& name : module.TypeNames)
            out << "  " << name << "  " << KindText(schema, schema.Find(module.Name + "." + name))
                << '\n';
    }
    const std::string text = out.str();
    // The flush is part of the test because fwrite may only fill the buffer, and a full disk would
    // then show up only here. A failed write takes precedence over the result of the check.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return ExitTrouble;
    return errors ? ExitErrors : ExitOk;
}

} // namespace

// On return schema points either at the built-in schema or at the caller's own linked object, so
// linked must stay in place and outlive every use of schema.
bool LinkForPdu(const std::vector<std::string>& moduleFiles, Asn1Schema::Schema& linked,
                const Asn1Schema::Schema*& schema) {
    schema = &Asn1Schema::BuiltinSchema();
    if (moduleFiles.empty()) return true;
    if (!LinkWithBuiltins(moduleFiles, linked)) return false;
    schema = &linked;
    const std::set<std::string> own(moduleFiles.begin(), moduleFiles.end());
    for (const Asn1Schema::Diagnostic& d : linked.Diagnostics)
        if (own.contains(d.File) && d.Level == Asn1Schema::Severity::Error)
            std::fprintf(stderr, "%s\n", d.ToString().c_str());
    return true;
}

int SchemaTypes(const std::string& cleanHex, const std::vector<std::string>& moduleFiles) {
    Asn1Schema::Schema linked;
    const Asn1Schema::Schema* linkedOrBuiltin = nullptr;
    if (!LinkForPdu(moduleFiles, linked, linkedOrBuiltin)) return ExitTrouble;
    const Asn1Schema::Schema& schema = *linkedOrBuiltin;
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(cleanHex);
    const std::vector<Asn1Schema::TypeFit> fits =
        Asn1Schema::RankPduTypes(schema, moduleFiles, scan.List, scan.Statistics);
    std::ostringstream out;
    // Having no candidate is a valid answer, not a failure: the exit code stays 0.
    if (fits.empty()) out << "no type fits the first element\n";
    char score[16];
    for (const Asn1Schema::TypeFit& fit : fits) {
        const Asn1Schema::TypeNode& node = schema.Types[size_t(fit.Type)];
        // A negative score is shown as 0. A score of 0.873 becomes " 87.3%", padded so that the
        // columns line up with "100.0%".
        std::snprintf(score, sizeof score, "%5.1f%%", 100 * std::max(fit.Score, 0.0));
        out << score << "  " << node.Module << '.' << node.Name << "  (" << fit.Matched << " of "
            << fit.Considered << " elements matched, " << fit.Unexpected << " unexpected, "
            << fit.Missing << " missing)\n";
    }
    const std::string text = out.str();
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return ExitTrouble;
    return ExitOk;
}

int SchemaCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("schema needs a subcommand (check)");
    // Skipping the first element is valid because args is not empty here. With "check" alone the
    // range is empty, and Check reports the missing file.
    if (args[0] == "check") return Check({args.begin() + 1, args.end()});
    return Usage("unknown schema subcommand '" + args[0] + "'");
}
