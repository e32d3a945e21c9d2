// What the structure means: the engine's element list matched against a type of a linked
// schema. The result is a side table with one entry per record of the list (same indexes,
// end-of-contents records included and left unnamed); the list itself is not changed.
//
// One pass over the list with an explicit stack of frames, one per open constructed element,
// so a value nested 100,000 deep costs no more stack than a flat one; the time is linear in
// the elements times the components of their types. Names are kept as indexes into the
// schema (a type and its component), so an entry costs a few dozen octets.
//
// Usage:
//     const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex);
//     const Asn1Schema::MatchResult m = Asn1Schema::MatchElements(schema, cert, scan.List,
//                                                                 scan.Statistics);
//     std::string path = Asn1Schema::ElementPath(schema, m, 5); // "tbsCertificate.version"
#pragma once

#include "Asn1Ber.h"
#include "PackedList.h"
#include "SchemaTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Asn1Schema {

enum class MatchStatus : uint8_t {
    None,            // an end-of-contents record
    Matched,         // placed by the schema (or inside an ANY, with universal names only)
    Unexpected,      // fits nowhere in its parent; its subtree keeps only universal names
    Extension,       // an unknown element after an extension marker
    OpenTypeUnknown, // an open type whose identifier the table does not hold; matched as ANY
    Stopped,         // the scan stopped at this element, or it lies inside one that did
};

// "matched", "unexpected", "extension", "openTypeUnknown", "stopped"; "" for None.
const char* MatchStatusText(MatchStatus status);

// Whether the type placed the element (Matched, or OpenTypeUnknown: its component is known,
// its content read as ANY), so that it has a field and a path.
inline bool PlacedByType(MatchStatus status) {
    return status == MatchStatus::Matched || status == MatchStatus::OpenTypeUnknown;
}

// A component name: schema.Types[Owner].Components[Index].Name.
struct ComponentRef {
    int32_t Owner = -1;
    int32_t Index = -1;
    bool Valid() const { return Owner >= 0; }
};

struct ElementMatch {
    int32_t Type = -1;   // the type the element was matched as; -1: universal names only
    int32_t Parent = -1; // the enclosing element's index in the list; -1 at the top
    ComponentRef Field;  // the component it fills in its parent's SEQUENCE, SET or CHOICE
    int32_t Item = -1;   // its number among the items of a SEQUENCE OF / SET OF (or of an ANY)
    // The CHOICE alternatives it was taken as, outermost first (a CHOICE inside a CHOICE
    // gives two): MatchResult::Alternatives[AltFirst, AltFirst + AltCount).
    uint32_t AltFirst = 0;
    uint16_t AltCount = 0;
    MatchStatus Status = MatchStatus::None;
    bool Inner = false; // the element inside an EXPLICIT wrapper: it shares the wrapper's path
    // The mandatory components it lacks and the DEFAULT ones absent from it (their default
    // value applies): MatchResult::Missing / Defaults from First on, Count of them.
    uint32_t MissingFirst = 0;
    uint16_t MissingCount = 0;
    uint16_t DefaultsCount = 0;
    uint32_t DefaultsFirst = 0;
};

// An OCTET STRING or BIT STRING whose type says what BER its content holds (CONTAINING T, or
// an open type that the table resolves by an identifier beside it).
struct ContentHolder {
    int64_t Element = 0;
    int32_t Type = -1; // the type of the BER inside
};

struct MatchResult {
    int Root = -1; // the type the list was matched against
    std::vector<ElementMatch> Elements;
    std::vector<ComponentRef> Alternatives;
    std::vector<ComponentRef> Missing;
    std::vector<ComponentRef> Defaults;
    std::vector<ContentHolder> Holders; // in element order
    // Counts for comparing the fit of several types.
    int64_t MatchedCount = 0;
    int64_t UnexpectedCount = 0; // unexpected elements and those inside them
};

// Matches the list (ScanAsn1Ber's, levels assigned) against the type root. stats says how
// far the scan read: an element the input ends inside reports nothing as missing.
MatchResult MatchElements(const Schema& schema, int root,
                          const std::vector<Asn1Ber::OutputList>& list,
                          const Asn1Ber::DecoderStatistics& stats);
// The same over a packed list (a result window's, kept over the whole PDU).
MatchResult MatchElements(const Schema& schema, int root, const Asn1Ber::PackedList& list,
                          const Asn1Ber::DecoderStatistics& stats);

// The BER inside the content of a holder, scanned and matched against the holder's type.
// Its records' positions count from the start of that BER; Base is where it starts in the
// input, and Data views point into the outer list's text.
struct InnerMatch {
    int Outer = -1;     // the InnerMatch whose list holds the holder; -1: the input's list
    int64_t Holder = 0; // the holder's index in that list
    int64_t Base = 0;   // the octet of the input at which the BER starts
    std::vector<Asn1Ber::OutputList> List;
    Asn1Ber::DecoderStatistics Statistics;
    MatchResult Match;
};

struct FullMatch {
    MatchResult Outer;
    std::vector<InnerMatch> Inner; // each after the one that holds its holder
};

// MatchElements, then the BER inside every holder's content that holds BER
// (FindEncapsulatedBer), to any depth: a worklist, not recursion.
FullMatch MatchWithContents(const Schema& schema, int root,
                            const std::vector<Asn1Ber::OutputList>& list,
                            const Asn1Ber::DecoderStatistics& stats);
FullMatch MatchWithContents(const Schema& schema, int root, const Asn1Ber::PackedList& list,
                            const Asn1Ber::DecoderStatistics& stats);

// An element's path in the list of Inner[inner] (-1: the input's list): the holder's path,
// '/', and the path inside (`extnValue/cA`; `extnValue/` for the element that fills it).
std::string FullPath(const Schema& schema, const FullMatch& match, int inner, size_t element);

// How well a candidate type fits a list: the share of matched elements, less one for each
// unexpected element and each missing component, over the elements considered.
struct TypeFit {
    int Type = -1;
    double Score = 0;
    int64_t Considered = 0; // elements (not end-of-contents records) within the budget
    int64_t Matched = 0;
    int64_t Unexpected = 0;
    int64_t Missing = 0;
};

// The candidates whose outer tags fit the first element, each matched over at most budget
// records, best first; equal scores keep the candidates' order. Candidates that do not fit
// the first element are left out.
std::vector<TypeFit> RankTypes(const Schema& schema, const std::vector<int>& candidates,
                               const std::vector<Asn1Ber::OutputList>& list,
                               const Asn1Ber::DecoderStatistics& stats, size_t budget = 4096);
std::vector<TypeFit> RankTypes(const Schema& schema, const std::vector<int>& candidates,
                               const Asn1Ber::PackedList& list,
                               const Asn1Ber::DecoderStatistics& stats, size_t budget = 4096);

// `tbsCertificate.issuer.rdnSequence[0][0].value`: component names joined with '.', items as
// `[i]`, each CHOICE alternative as one more name; "" for the top-level element. An EXPLICIT
// wrapper and the element inside it have the same path.
std::string ElementPath(const Schema& schema, const MatchResult& match, size_t element);

// ElementPath of the elements of one list, asked in list order (as a document writes them):
// the paths of the open ancestors are kept, so each costs the length of its own part and the
// copy of its parent's, not a walk to the top. An element asked out of that order costs the
// walk once, and the order goes on from it.
class PathCursor {
public:
    PathCursor(const Schema& schema, const MatchResult& match) : S(schema), M(match) {}
    // The path of the element; the view holds until the next call.
    std::string_view Path(size_t element);

private:
    struct Open {
        int64_t Element;
        size_t Length; // of its path in Raw, the leading '.' kept
    };
    void Push(size_t element);

    const Schema& S;
    const MatchResult& M;
    std::vector<Open> Stack;
    std::string Raw; // the last path asked, with its leading '.'
};

// The name a type is shown with: its assignment's or reference's name, else its keyword
// ("INTEGER", "SEQUENCE OF", ...); tags are looked through. "" for -1.
std::string TypeName(const Schema& schema, int type);

// The names of the element's value by its type: the named number of an INTEGER, the item of
// an ENUMERATED, the named bits set in a BIT STRING (in bit order). Empty when there are none.
std::vector<std::string_view> ValueNames(const Schema& schema, const ElementMatch& match,
                                         const Asn1Ber::OutputList& record);

// The name of a component reference.
std::string_view ComponentName(const Schema& schema, ComponentRef ref);

// The component an element fills: its name, "[i]" for an item, then " / alternative" for each
// CHOICE it was taken as; "" for none.
std::string FieldLabel(const Schema& schema, const MatchResult& result, const ElementMatch& m);

// How `asn1ber dump --schema` names an element: FieldLabel, then the type's name where it
// says more than the X.680 name of the element's tag; "" for an element the type does not
// place (PlacedByType).
std::string DumpLabel(const Schema& schema, const MatchResult& result, const ElementMatch& m,
                      const Asn1Ber::OutputList& record);

} // namespace Asn1Schema
