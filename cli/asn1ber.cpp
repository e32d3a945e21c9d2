// asn1ber: the decoder and the single-value conversion for scripts and large inputs.
#include "Asn1Ber.h"
#include "Asn1Compare.h"
#include "DiffReport.h"
#include "GenRout.h"
#include "InputFormats.h"
#include "OpenSslOidNames.h"
#include "SchemaCommand.h"
#include "SchemaJson.h"
#include "TextDump.h"
#include "ToolInput.h"
#include "ValueConvert.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Runs one command of the tool per process: main installs the object identifier names and hands
// the arguments to Run, which chooses the command by the first word. Decode, dump and diff share
// one order: parse the options, check them together, read the input within its limit, bring it to
// hex digits or octets, then stream the result through a sink that remembers a failed write. When
// reading or converting an input gives nothing, the reason has already been told, so callers just
// return the exit code. The text here is what --help writes and what UsageError appends to its
// reason.
const char* const Usage =
    "Usage: asn1ber decode [--from hex|der|pem|auto] [--json [--encapsulated]]\n"
    "                      [--schema auto|TYPE|Module.TYPE|none] [--schema-module FILE.asn]...\n"
    "                      [FILE|-]\n"
    "       asn1ber dump [--from hex|der|pem|auto] [--no-encapsulated] [--color "
    "auto|always|never]\n"
    "                    [--full] [--schema auto|TYPE|Module.TYPE|none]\n"
    "                    [--schema-module FILE.asn]... [FILE|-]\n"
    "       asn1ber diff [--from hex|der|pem|auto] [--json] [--context N] [--content-only]\n"
    "                    [--no-encapsulated] [--schema auto|TYPE|Module.TYPE|none]\n"
    "                    [--schema-module FILE.asn]... A B\n"
    "       asn1ber convert TYPE [FILE|-]\n"
    "       asn1ber schema check FILE.asn [FILE.asn ...]\n"
    "       asn1ber schema types [--from hex|der|pem|auto] [--schema-module FILE.asn]...\n"
    "                            [FILE|-]\n"
    "       (decode, dump, diff, convert and schema types also take --max-input SIZE)\n"
    "       asn1ber --help | --version\n"
    "\n"
    "decode   writes the decoder result document of a BER/DER PDU to standard output.\n"
    "         hex (default): any text, only its hex digits count; der: raw octets;\n"
    "         pem: base64 between BEGIN/END lines (or the whole input);\n"
    "         auto: whichever of hex, der, the first PEM block or bare base64 it is.\n"
    "         --json writes the same decoding as JSON instead, each element with its\n"
    "         X.680 \"typeName\" and its \"reading\" (the value as users read it);\n"
    "         --encapsulated adds the BER inside OCTET STRINGs and BIT STRINGs\n"
    "         under \"encapsulated\". An element whose encoding is not DER gets\n"
    "         \"derIssues\", a list of short texts, and the statistics count such\n"
    "         elements in \"nonDerElements\". --schema (with --json) names the\n"
    "         elements by an ASN.1 type: auto (the best fitting one, as schema types\n"
    "         ranks them), TYPE or Module.TYPE of the built-in modules and of those\n"
    "         given with --schema-module; each element gets \"field\", \"path\", the\n"
    "         schema's \"typeName\" and \"valueName\", and \"schema\" the type chosen.\n"
    "dump     lists the elements of a PDU, one line each: offset, header+content\n"
    "         lengths (inf: indefinite), then indented by depth the X.680 type or the\n"
    "         tag ([0], [APPLICATION 2]) and the value as users read it (names of\n"
    "         object identifiers in parentheses). BER inside OCTET and BIT STRINGs is\n"
    "         listed below its holder unless --no-encapsulated; long values are cut\n"
    "         unless --full; where an encoding is not DER, the problems follow ' ! '.\n"
    "         --color: auto (on a terminal), always or never. --schema and\n"
    "         --schema-module (as for decode) name each element after the indent.\n"
    "diff     compares the decodings of two PDUs element by element and lists the\n"
    "         differences with their paths and offsets (--from as for decode, default\n"
    "         auto; one of A and B may be '-'). --json: the same as JSON; --context N:\n"
    "         N unchanged siblings around each difference; --content-only: leaves out\n"
    "         differences of encoding alone (indefinite or longer lengths); BER\n"
    "         inside OCTET and BIT STRINGs is compared element by element unless\n"
    "         --no-encapsulated; --schema, --schema-module (as for decode): paths by\n"
    "         the type's fields, inside contents too (extnValue/cA).\n"
    "         Exit code 0: equal, 1: different, 2: trouble.\n"
    "schema check FILE.asn...: parses and links ASN.1 modules and lists their\n"
    "         errors and warnings (file:line:column: message), then each module's\n"
    "         types with their kind. Exit code 0: no error, 1: errors, 2: trouble.\n"
    "schema types: the built-in types (and the top-level types of the modules given)\n"
    "         that fit the PDU, best first, with the share of its elements they match\n"
    "         (--from as for decode, default auto).\n"
    "convert  converts one primitive value given as hex content octets.\n"
    "         TYPE: boolean, integer, bitstring, objectid, charset, utctime, gentime\n"
    "FILE defaults to standard input, as does '-'.\n"
    "--max-input SIZE: the most octets read from one input (default 256M; K, M and G\n"
    "         count 1024, 1024^2 and 1024^3); a longer input is refused with exit code 2.\n";

// Several names share a number because the meaning depends on the command: 1 is a decoder error
// for decode but a difference for diff, and 2 covers both a wrong command line and an input or
// output that failed. Scripts depend on these values, and the help text states them.
constexpr int ExitOk = 0, ExitDecoderError = 1, ExitUsage = 2, ExitInput = 2;
constexpr int ExitDifferent = 1;

// Answers the exit code so that a caller can refuse its arguments with a single return. The help
// goes to standard error here, which keeps standard output empty for a script that reads it.
int UsageError(const std::string& why) {
    std::fprintf(stderr, "asn1ber: %s\n%s", why.c_str(), Usage);
    return ExitUsage;
}

// Writes text to standard output and flushes it; a failed write (a closed or full output)
// is reported, and answers the exit code.
int WriteAll(std::string_view text) {
    // Standard output is buffered, so fwrite can succeed although the device is full; the error
    // then shows only when the flush hands the text over. Both have to succeed before the exit
    // code may be 0.
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return ExitOk;
    std::fprintf(stderr, "asn1ber: cannot write to standard output: %s\n", std::strerror(errno));
    return ExitInput;
}

using StreamingDecoder = bool (*)(std::string_view, const Asn1Ber::DocumentSink&,
                                  Asn1Ber::ScanStop*);

// The document, the JSON, or the JSON with the BER inside contents.
StreamingDecoder DecoderFor(bool hexText, bool json, bool encapsulated) {
    // Encapsulated counts only together with json; Decode refuses it alone before it gets here.
    // The hexText flag chooses between the functions that take digits and those that take raw
    // octets, so it must agree with the form of the text passed later.
    if (json && encapsulated)
        return hexText ? Asn1Ber::DecodeAsn1BerJsonEncapsulated
                       : Asn1Ber::DecodeAsn1BerOctetsJsonEncapsulated;
    // The cast states the signature wanted, so both branches of the conditional have one function
    // pointer type even when the name has more than one overload.
    if (hexText)
        return json ? Asn1Ber::DecodeAsn1BerJson : StreamingDecoder(Asn1Ber::DecodeAsn1Ber);
    return json ? Asn1Ber::DecodeAsn1BerOctetsJson : Asn1Ber::DecodeAsn1BerOctets;
}

// Declared ahead because Decode ends in it on both of its paths, with and without a schema.
int Decoded(bool decoded, bool written, const Asn1Ber::ScanStop& stop);

// Takes the arguments after the command word. Without a schema the input goes straight to the
// streaming decoder that DecoderFor picks; with one it is first turned into clean hex digits for
// DecodeJsonWithSchema. Both paths write through the same sink and let Decoded settle the exit
// code.
int Decode(const std::vector<std::string>& args) {
    std::string form = "hex", file, problem;
    bool haveFile = false, json = false, encapsulated = false;
    std::string schema = "none";
    std::vector<std::string> modules;
    uint64_t maxInput = DefaultMaxInput;
    for (size_t i = 0; i < args.size(); ++i) {
        // Refers to the word at the index as it was when the turn began. The option helpers may
        // move i on to the option's value, while this still names the option itself.
        const std::string& a = args[i];
        // The helper also answers true for a missing or invalid size, such as --max-input 0, so
        // problem has to be checked inside this branch; otherwise the old limit would stay in
        // force unnoticed.
        if (MaxInputOption(args, i, maxInput, problem)) {
            if (!problem.empty()) return UsageError(problem);
        } else if (TakeValue(args, i, "--from", form)) {
        } else if (a == "--json") {
            json = true;
        } else if (a == "--encapsulated") {
            encapsulated = true;
        } else if (TakeValue(args, i, "--schema", schema)) {
        } else if (a == "--schema-module" && i + 1 < args.size()) {
            modules.push_back(args[++i]);
        } else if ((a.starts_with("-") && a != "-") || haveFile) {
            // A lone "-" is a file name and means standard input. An option that lacks its value
            // ends here too: with --from as the last word, TakeValue answers false and the word is
            // refused as unexpected.
            return UsageError("unexpected argument '" + a + "'");
        } else {
            file = a;
            haveFile = true;
        }
    }
    // These checks wait until the loop is over, so options may come in any order, and come before
    // ReadAll, so a wrong command line is refused without first waiting for standard input.
    if (!KnownForm(form)) return UsageError("unknown input form '" + form + "'");
    if (encapsulated && !json) return UsageError("--encapsulated needs --json");
    if ((schema != "none" || !modules.empty()) && !json)
        return UsageError("--schema and --schema-module need --json");
    const auto in = ReadAll(file, maxInput);
    if (!in) return ExitInput;
    bool written = true;
    // The sink returns nothing and so cannot stop the decoder. Once a write has failed, written
    // stays false and the short circuit skips the later parts, so no text follows a gap.
    const Asn1Ber::DocumentSink out = [&written](std::string_view part) {
        written = written && std::fwrite(part.data(), 1, part.size(), stdout) == part.size();
    };
    Asn1Ber::ScanStop stop;
    bool decoded = true;
    // The schema path needs hex digits whatever the form, so DER and PEM octets are converted to
    // digits as well, unlike on the path below.
    if (schema != "none") {
        std::optional<std::string> hex = CleanHexOf(*in, form);
        if (!hex) return ExitInput;
        const int code = DecodeJsonWithSchema(std::move(*hex), encapsulated, schema, modules, out,
                                              stop, decoded);
        // A code other than 0 means that a module could not be read or the type is unknown, which
        // has been told already. A PDU that gives no document comes back with code 0 and decoded
        // false, and is handled by Decoded.
        if (code != ExitOk) return code;
        return Decoded(decoded, written, stop);
    }
    // Holds the octets of a PEM input or the digits found by auto. It stays empty for hex and der,
    // which are decoded from the bytes as read.
    std::optional<std::string> converted;
    if (form == "pem" && !(converted = PemOctets(*in))) return ExitInput;
    if (form == "auto" && !(converted = DetectedHex(*in))) return ExitInput;
    // Auto counts as hex text because DetectedHex answers digits even when the input was DER or
    // PEM. Der and pem go to the decoders for octets.
    decoded = DecoderFor(form == "hex" || form == "auto", json,
                         encapsulated)(converted ? *converted : in->Bytes, out, &stop);
    return Decoded(decoded, written, stop);
}

// The exit of a decoding that was written, or not, to standard output.
int Decoded(bool decoded, bool written, const Asn1Ber::ScanStop& stop) {
    // Tested before the write, so a PDU that cannot be decoded ends with 1 even if the output
    // failed as well.
    if (!decoded) {
        std::fputs("ASN.1 Decoder Error\n", stderr);
        return ExitDecoderError;
    }
    // Flushing here, not at process exit, lets a full or closed output still change the exit code.
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "asn1ber: cannot write the document: %s\n", std::strerror(errno));
        return ExitInput;
    }
    // The document is whole as the scan left it; only the reason is told here.
    if (stop.Stopped()) std::fprintf(stderr, "asn1ber: %s\n", Asn1Ber::StopMessage(stop).c_str());
    // A scan that stopped early ends with 0 too; the message on standard error is what tells it
    // from a complete one.
    return ExitOk;
}

// Lists the elements as text. With a schema, DumpLabels first fills two maps from identifier
// offset to name, and the writer asks for them through callbacks while it lists the same PDU;
// without one, the callbacks stay unset.
int Dump(const std::vector<std::string>& args) {
    std::string form = "hex", file, problem, color = "auto";
    bool haveFile = false;
    std::string schema = "none";
    std::vector<std::string> modules;
    Asn1Ber::TextDumpOptions options;
    options.DerIssues = true;
    uint64_t maxInput = DefaultMaxInput;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (MaxInputOption(args, i, maxInput, problem)) {
            if (!problem.empty()) return UsageError(problem);
        } else if (TakeValue(args, i, "--from", form)) {
        } else if (TakeValue(args, i, "--color", color)) {
        } else if (a == "--no-encapsulated") {
            options.Encapsulated = false;
        } else if (a == "--full") {
            options.Full = true;
        } else if (TakeValue(args, i, "--schema", schema)) {
        } else if (a == "--schema-module" && i + 1 < args.size()) {
            modules.push_back(args[++i]);
        } else if ((a.starts_with("-") && a != "-") || haveFile) {
            return UsageError("unexpected argument '" + a + "'");
        } else {
            file = a;
            haveFile = true;
        }
    }
    if (!KnownForm(form)) return UsageError("unknown input form '" + form + "'");
    if (color != "auto" && color != "always" && color != "never")
        return UsageError("--color takes auto, always or never, got '" + color + "'");
    // With auto, colour is used only when standard output is a terminal, so a pipe or a file gets
    // plain text unless --color always asks otherwise.
    options.Color = color == "always" || (color == "auto" && isatty(fileno(stdout)) == 1);
    const auto in = ReadAll(file, maxInput);
    if (!in) return ExitInput;
    std::optional<std::string> converted;
    std::unordered_map<int64_t, std::string> labels, valueNames;
    if (schema != "none") {
        if (!(converted = CleanHexOf(*in, form))) return ExitInput;
        // From here on the text is clean digits, so the form has to say so. Left as der, the
        // digits themselves would be listed as octets; left as pem or auto, the steps below would
        // convert the original bytes again.
        form = "hex";
        // When auto finds no type the code is 0 and both maps stay empty, so the dump is still
        // written, just without names.
        if (const int code = DumpLabels(*converted, schema, modules, labels, valueNames);
            code != ExitOk)
            return code;
        // Captures the map by reference, which holds because the writer runs before Dump returns.
        // An offset without an entry leaves the label as it was, and find, unlike the index
        // operator, adds no empty entry for it.
        options.Label = [&labels](const Asn1Ber::OutputList&, int64_t offset, std::string& label) {
            if (const auto it = labels.find(offset); it != labels.end()) label = it->second;
        };
        options.ValueNames = [&valueNames](const Asn1Ber::OutputList&, int64_t offset,
                                           std::string& names) {
            if (const auto it = valueNames.find(offset); it != valueNames.end()) names = it->second;
        };
    }
    // Passed over after the schema branch, which has set the form to hex.
    if (form == "pem" && !(converted = PemOctets(*in))) return ExitInput;
    if (form == "auto" && !(converted = DetectedHex(*in))) return ExitInput;
    bool written = true;
    const Asn1Ber::DocumentSink out = [&written](std::string_view part) {
        written = written && std::fwrite(part.data(), 1, part.size(), stdout) == part.size();
    };
    // Both choices are existing strings, so no temporary is made and the view stays valid as long
    // as converted and in do. Neither may be changed before the dump has been written.
    const std::string_view pdu = converted ? *converted : in->Bytes;
    if (form == "hex" || form == "auto")
        Asn1Ber::WriteTextDump(pdu, options, out);
    else
        Asn1Ber::WriteTextDumpOctets(pdu, options, out);
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "asn1ber: cannot write the dump: %s\n", std::strerror(errno));
        return ExitInput;
    }
    return ExitOk;
}

// One side of a comparison: read and decoded. DER and PEM are scanned as octets, the octets
// read kept as the side's own; hex text, and what --from auto finds, go through its digits.
// With contents, the BER inside OCTET and BIT STRINGs is opened.
std::optional<Asn1Compare::DecodedSide>
DecodedInput(const std::string& path, const std::string& form, uint64_t maxInput, bool contents) {
    // Not const, so that the octets of a DER input can be moved into the side instead of copied.
    auto in = ReadAll(path, maxInput);
    if (!in) return std::nullopt;
    using Asn1Compare::DecodedSide;
    // An empty input is an empty PDU here, so that it compares as one without elements.
    if (in->Bytes.empty()) return DecodedSide::FromOctets({});
    if (form == "der") return DecodedSide::FromOctets(std::move(in->Bytes), contents);
    if (form == "hex") return DecodedSide::FromHex(in->Bytes, contents);
    if (form == "pem") {
        auto octets = PemOctets(*in);
        if (!octets) return std::nullopt;
        in->Bytes = std::string();
        return DecodedSide::FromOctets(std::move(*octets), contents);
    }
    // What is left here is auto, since Diff has checked the form with KnownForm and the other
    // three have returned above.
    const auto hex = DetectedHex(*in);
    if (!hex) return std::nullopt;
    in->Bytes = std::string();
    return DecodedSide::FromHex(*hex, contents);
}

// Decodes both inputs in full, then compares them and writes one report. The field paths are
// looked up between the two steps, because they are keyed by offsets into the octets that each
// decoded side keeps.
int Diff(const std::vector<std::string>& args) {
    std::string form = "auto", problem;
    std::vector<std::string> files;
    bool json = false, contents = true;
    uint64_t maxInput = DefaultMaxInput;
    Asn1Compare::ReportOptions options;
    std::string schema = "none";
    std::vector<std::string> modules;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (MaxInputOption(args, i, maxInput, problem)) {
            if (!problem.empty()) return UsageError(problem);
        } else if (TakeValue(args, i, "--from", form)) {
        } else if (a == "--json") {
            json = true;
        } else if (a == "--no-encapsulated") {
            contents = false;
        } else if (TakeValue(args, i, "--schema", schema)) {
        } else if (a == "--schema-module" && i + 1 < args.size()) {
            modules.push_back(args[++i]);
        } else if (a == "--content-only") {
            options.ContentOnly = true;
        } else if (a == "--context" || a.starts_with("--context=")) {
            // The prefix "--context=" has 10 characters, so "--context=3" leaves "3". A missing
            // value becomes an empty text, which the next test refuses.
            const std::string n =
                a == "--context" ? (i + 1 < args.size() ? args[++i] : "") : a.substr(10);
            // Nine digits at most keep the number at or below 999999999, which fits an unsigned
            // long of 32 bits, so stoul cannot throw for its range; the digit test rules out a
            // sign or a space.
            if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != n.npos)
                return UsageError("--context needs a number of siblings");
            options.Context = std::stoul(n);
        } else if ((a.starts_with("-") && a != "-") || files.size() == 2) {
            return UsageError("unexpected argument '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    if (!KnownForm(form)) return UsageError("unknown input form '" + form + "'");
    if (files.size() != 2) return UsageError("diff needs two inputs");
    // Standard input can be read through only once: the second side would find it at its end and
    // be compared as an empty PDU.
    if (files[0] == "-" && files[1] == "-")
        return UsageError("only one input can be standard input");
    // The decodings and the comparison live until the process ends and are never freed:
    // freeing their millions of records at exit would only cost time. A static pointer
    // keeps them reachable.
    struct Held {
        std::optional<Asn1Compare::DecodedSide> A, B;
        Asn1Compare::Comparison Result;
    };
    static Held* const held = new Held;
    // The three names refer to the members of the held object, so the assignments below fill it in
    // place.
    auto& [a, b, result] = *held;
    // A is read and decoded completely before B is opened, so when both are bad only the trouble
    // with A is told.
    a = DecodedInput(files[0], form, maxInput, contents);
    if (!a) return ExitInput;
    b = DecodedInput(files[1], form, maxInput, contents);
    if (!b) return ExitInput;
    options.NameA = files[0] == "-" ? "standard input" : files[0];
    options.NameB = files[1] == "-" ? "standard input" : files[1];

    // Static, so that the lambda set as FieldPath below can reach both maps without capturing
    // anything.
    static std::unordered_map<int64_t, std::string> pathsA, pathsB;
    if (schema != "none") {
        // Pairs of pointers keep the loop from copying a decoded side. Each side is matched on its
        // own, so with auto A and B may be given different types. The octets are turned back into
        // digits because FieldPaths takes hex, whatever form the input had.
        for (auto [side, paths] : {std::pair(&*a, &pathsA), std::pair(&*b, &pathsB)})
            if (const int code = FieldPaths(GenRout::OctetsToHex(side->AllOctets()), schema,
                                            modules, contents, *paths);
                code != ExitOk)
                return code;
        // The left side is A. An empty text says that the schema names no element at that offset.
        options.FieldPath = [](bool left, int64_t offset) {
            const auto& paths = left ? pathsA : pathsB;
            const auto it = paths.find(offset);
            return it == paths.end() ? std::string() : it->second;
        };
    }
    // The rows are needed only for the context siblings.
    result = options.Context > 0 ? Asn1Compare::Compare(*a, *b)
                                 : Asn1Compare::CompareWithoutRows(*a, *b);
    bool written = true;
    const Asn1Compare::ReportSink out = [&written](std::string_view part) {
        written = written && std::fwrite(part.data(), 1, part.size(), stdout) == part.size();
    };
    if (json)
        Asn1Compare::WriteJsonReport(*a, *b, result, options, out);
    else
        Asn1Compare::WriteUnifiedReport(*a, *b, result, options, out);
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "asn1ber: cannot write the differences: %s\n", std::strerror(errno));
        return ExitInput;
    }
    // Asked with the same ContentOnly setting as the report, so under --content-only two inputs
    // that differ in encoding alone end with 0.
    return result.Equal(options.ContentOnly) ? ExitOk : ExitDifferent;
}

// Answers the position in the list, which is the type number ConvertValue receives: integer gives
// 1, gentime 6, an unknown name -1. The order must therefore stay as it is, and a new name needs
// the loop's bound of 7 raised as well.
int ValueTypeOf(const std::string& name) {
    static const char* const names[] = {"boolean", "integer", "bitstring", "objectid",
                                        "charset", "utctime", "gentime"};
    for (int t = 0; t < 7; ++t)
        if (name == names[t]) return t;
    return -1;
}

// Works in two passes: the first takes --max-input out wherever it stands, the second reads what
// remains by position. From "--max-input 1M integer -" it keeps "integer" and "-", the TYPE and
// the input.
int Convert(const std::vector<std::string>& given) {
    std::vector<std::string> args;
    uint64_t maxInput = DefaultMaxInput;
    std::string problem;
    for (size_t i = 0; i < given.size(); ++i) {
        // When it answers true for the form with a separate value, i has already moved on to the
        // size, so neither word reaches args.
        if (!MaxInputOption(given, i, maxInput, problem))
            args.push_back(given[i]);
        else if (!problem.empty())
            return UsageError(problem);
    }
    if (args.empty()) return UsageError("convert needs a TYPE");
    const int type = ValueTypeOf(args[0]);
    if (type < 0) return UsageError("unknown value type '" + args[0] + "'");
    if (args.size() > 2 || (args.size() == 2 && args[1].starts_with("-") && args[1] != "-"))
        return UsageError("unexpected argument '" + args.back() + "'");
    // Without a second argument the path is empty, which ReadAll takes as standard input.
    const auto in = ReadAll(args.size() == 2 ? args[1] : std::string(), maxInput);
    if (!in) return ExitInput;
    const auto text = Asn1Ber::ConvertValue(in->Bytes, type);
    // A value that gives no text writes nothing, not even a line end, and still ends with 0.
    if (!text) return ExitOk;
    return WriteAll(Asn1Input::Latin1ToUtf8(*text) + "\n");
}

} // namespace

int Run(std::vector<std::string> args);

int main(int argc, char** argv) {
    // The JSON view and the dump name object identifiers from OpenSSL's table.
    Asn1Ber::InstallOpenSslOidNames();
    // Memory can run out anywhere in a command, as inputs are held whole and decoded in memory.
    // Catching it here turns it into a message and exit code 2 instead of an abort.
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        // A constant text needs no string to be built, which matters when memory has just run out.
        std::fputs("asn1ber: out of memory\n", stderr);
        return ExitInput;
    } catch (const std::length_error&) { // an input past what a comparison can hold
        std::fputs("asn1ber: the inputs are too large to compare\n", stderr);
        return ExitInput;
    }
}

// schema types: the input read as decode reads it, its hex digits handed to the ranking.
int Types(const std::vector<std::string>& args) {
    // The default is auto here and in diff, whereas decode and dump start from hex; the same file
    // may thus need --from there but not here.
    std::string form = "auto", file, problem;
    bool haveFile = false;
    std::vector<std::string> modules;
    uint64_t maxInput = DefaultMaxInput;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (MaxInputOption(args, i, maxInput, problem)) {
            if (!problem.empty()) return UsageError(problem);
        } else if (TakeValue(args, i, "--from", form)) {
        } else if (a == "--schema-module" && i + 1 < args.size()) {
            modules.push_back(args[++i]);
        } else if ((a.starts_with("-") && a != "-") || haveFile) {
            return UsageError("unexpected argument '" + a + "'");
        } else {
            file = a;
            haveFile = true;
        }
    }
    if (!KnownForm(form)) return UsageError("unknown input form '" + form + "'");
    const auto in = ReadAll(file, maxInput);
    if (!in) return ExitInput;
    // CleanHexOf brings each of the four forms to digits, so the ranking has one kind of input to
    // deal with.
    const std::optional<std::string> hex = CleanHexOf(*in, form);
    if (!hex) return ExitInput;
    return SchemaTypes(*hex, modules);
}

// Takes the arguments by value because it removes the command word, leaving each command to see
// only its own.
int Run(std::vector<std::string> args) {
    if (args.empty()) return UsageError("no command given");
    // A copy, not a reference: after the erase below, the first place holds the next argument or
    // nothing at all.
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "-h") return WriteAll(Usage);
    // The version macro has to be a string literal, since the compiler joins it with the texts on
    // either side.
    if (command == "--version") return WriteAll("asn1ber " ASN1BER_VERSION "\n");
    if (command == "decode") return Decode(args);
    if (command == "dump") return Dump(args);
    if (command == "diff") return Diff(args);
    if (command == "convert") return Convert(args);
    // Has to come before the general schema branch, which would otherwise take "schema types" as
    // well. The empty test guards args[0] when schema stands alone; that case goes to
    // SchemaCommand with no arguments.
    if (command == "schema" && !args.empty() && args[0] == "types")
        return Types({args.begin() + 1, args.end()});
    if (command == "schema") return SchemaCommand(args);
    return UsageError("unknown command '" + command + "'");
}
