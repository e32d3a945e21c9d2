// ResultSchemaNames: what an ASN.1 type calls the elements of a result window's PDU. The
// PDU is scanned and its candidate types ranked once per load (as `asn1ber --schema auto`
// ranks them), and matched once per pick, with the BER inside contents that the type says
// holds BER; then a row asks by its element's first octet and depth, and gets its names in
// a lookup. Nothing per row is stored beyond one entry per element.
#pragma once

#include "Matcher.h"
#include "PduHex.h"
#include "PduScan.h"
#include "SchemaTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The names of one element; empty texts where the type says nothing.
struct TSchemaElementNames {
    bool Found = false;
    // "tbsCertificate", "[3]" for an item, "issuer / rdnSequence" for a CHOICE alternative.
    std::string Field;
    // "TBSCertificate", "Version", "KeyUsage"; the X.680 name where the schema has no own.
    std::string Type;
    // The named values, apart so that they can be coloured: "v3(2)",
    // "digitalSignature, keyCertSign".
    std::string Values;
    std::string Module;
    // As the tool's `path`: `tbsCertificate.extensions[0].extnValue/cA`.
    std::string Path;
    Asn1Schema::MatchStatus Status = Asn1Schema::MatchStatus::None;
    // The absent mandatory components, and the absent DEFAULTs as "critical BOOLEAN DEFAULT
    // FALSE", of the element as a parent.
    std::vector<std::string> Missing;
    std::vector<std::string> Defaults;
};

class TResultSchemaNames {
public:
    // Scans the PDU and ranks the candidate types of the schema (with the user's files'
    // own types); nothing is picked yet. An empty PDU has no candidates.
    void Load(std::shared_ptr<const Asn1Schema::Schema> schema,
              const std::vector<std::string>& userFiles, const TPduHex& pdu);
    // The same over a scan of the PDU made already (the row tree's, which its DER marks
    // share), kept for the names' lookups. A scan whose list was given up (KeepList) is made
    // again whole when a candidate of this schema fits the PDU's first element after all.
    void Load(std::shared_ptr<const Asn1Schema::Schema> schema,
              const std::vector<std::string>& userFiles, std::shared_ptr<const TPduScan> scan);
    // The scan's keepList for the names of schema: whether any candidate type fits the
    // PDU's first element (the ranking leaves the others out at once). No schema keeps none.
    static TKeepPduList KeepList(std::shared_ptr<const Asn1Schema::Schema> schema,
                                 std::vector<std::string> userFiles);
    void Clear();

    const std::vector<Asn1Schema::TypeFit>& Candidates() const { return Candidates_; }
    // The best candidate, -1 without one.
    int BestType() const { return Candidates_.empty() ? -1 : Candidates_.front().Type; }
    // The type a load picks by itself: the best candidate when it fits at least
    // AutoPickScore, else -1. A PDU that no type fits well (a short test PDU, a protocol
    // without a module) would otherwise be shown in names that mislead.
    static constexpr double AutoPickScore = 0.9;
    int AutoType() const;
    // Matches the PDU against a type of the schema; -1 names nothing (universal types only).
    void Pick(int type);
    int Picked() const { return Picked_; }
    bool Active() const { return Picked_ >= 0; }
    const Asn1Schema::Schema* Schema() const { return Schema_.get(); }

    // The names of the element whose identifier starts at offset, shown at depth (a row's
    // depth, BER inside contents one level below its holder). Found is false when no picked
    // type places an element there.
    TSchemaElementNames NamesAt(int64_t offset, int32_t depth) const;
    // How many mandatory components the element lacks and how many DEFAULT ones are absent
    // from it (the rows shown under it); 0 and 0 without names.
    void AbsentCounts(int64_t offset, int32_t depth, int& missing, int& defaults) const;
    // Only what a row's cells show: Found, Field, Type, Values and Status.
    TSchemaElementNames CellNamesAt(int64_t offset, int32_t depth) const;
    // Whether the field, type or value names of the element at offset (of the PDU's own
    // list, at any depth) hold needle, which is in lower case (find).
    bool MatchesAt(int64_t offset, std::string_view needle) const;
    // The labels `asn1ber dump --schema` writes before each element's type, by the offset of
    // its identifier: the field (with " / " and its CHOICE alternatives, "[i]" for an item),
    // then the type's name where it says more than the X.680 name. Empty without a pick.
    std::unordered_map<int64_t, std::string> DumpLabels() const;
    // The octet where names stop: the element at which the scan stopped, or a top-level
    // element after the first (the type places one); -1 when names reach the end or nothing
    // is picked. An unexpected element inside a structure is marked, not a stop.
    int64_t NamesStopAt() const { return StopAt_; }
    // For an unexpected element: what its parent's type could take there ("version,
    // serialNumber"); empty for any other. It walks the parent's children, so only the
    // information pane asks.
    std::string ExpectedAt(int64_t offset, int32_t depth) const;

    // "Certificate (RFC 5280) 100%": a candidate's type, the standard its module names
    // (else the module's name) and its score.
    std::string CandidateText(const Asn1Schema::TypeFit& fit) const;
    // "Certificate (RFC 5280)" for any type of the schema.
    std::string TypeCaption(int type) const;

private:
    struct TEntry {
        int64_t Offset = 0;
        int32_t List = -1; // -1: the PDU's own list, else an inner one
        int32_t Depth = 0;
        uint32_t Index = 0;
    };
    void BuildEntries();
    const Asn1Ber::PackedList& List() const;
    const Asn1Schema::MatchResult& ResultOf(int32_t list) const;
    Asn1Ber::OutputList RecordOf(int32_t list, uint32_t index) const;
    std::string FieldText(const Asn1Schema::MatchResult& result,
                          const Asn1Schema::ElementMatch& m) const;
    std::string ValuesText(const Asn1Schema::ElementMatch& m,
                           const Asn1Ber::OutputList& record) const;
    // The element at offset: of the PDU's own list (found there by its records' offsets), else
    // of the BER inside a content; at the depth given, or at any for -1.
    std::optional<TEntry> EntryAt(int64_t offset, int32_t depth) const;
    void AddMissing(const Asn1Schema::MatchResult& result, const Asn1Schema::ElementMatch& m,
                    TSchemaElementNames& names) const;

    std::shared_ptr<const Asn1Schema::Schema> Schema_;
    std::shared_ptr<const TPduScan> Scan_; // null without a PDU
    std::vector<Asn1Schema::TypeFit> Candidates_;
    int Picked_ = -1;
    Asn1Schema::FullMatch Match_;
    std::vector<TEntry> Entries_; // the elements of the BER inside contents, by offset
    int64_t StopAt_ = -1;
};
