// ResultTree: a decoder result document parsed with pugixml and the rows of the
// result viewer's tree, without any widget.
//
// The tree owns the parsed document (ResultDoc) and a flat vector of row
// records. Rows are identified by their index in that vector (a "node"):
// the top-level rows take nodes 0 .. TopCount() - 1 in document order, and
// the children of a row are made together, into consecutive slots, the first
// time its subtree is built, so that child i of a row is FirstChild + i.
// Every walk over rows or elements is an explicit loop: a document nested
// 100,000 levels deep loads, builds and is walked without deep recursion.
// Each row's element is read once, the first time a reader asks, into a
// record (TElementRecord) kept beside the row; cell texts are computed on
// request from the records; nothing per cell is stored.
#pragma once

#include "ElementOctets.h"
#include "ElementRecord.h"
#include "PduHex.h"
#include "PduScan.h"
#include "RecordStore.h"
#include "ResultDer.h"
#include "ResultElement.h"
#include "ResultReadings.h"

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Row record of the result tree.
struct TResultNodeData {
    // Serial number of the top-level row, from 1 in document order; every
    // row below a top-level row carries the number of its top-level row.
    uint32_t No = 0;
    // Whether the rows for the element's descendants have been made. False
    // for a new top-level row, true for every row made below one.
    bool ChildrenBuilt = false;
    // The length of the row's Pos cell text, measured when its offset is
    // read (a text longer than 65535 characters counts as 65535), so that the
    // column can be fitted without formatting any cell.
    uint16_t PosTextSize = 0;
    // The document element the row shows; owned by the document.
    pugi::xml_node Element;
    // Octet offset of the element: the part of its pos value before the
    // point; -1 without a pos value.
    int32_t BytePos = -1;
    // Links of the row tree: the parent node (-1 for a top-level row), the
    // first child node (-1 while there is none) and the number of children,
    // which sit in consecutive nodes.
    int32_t Parent = -1;
    int32_t FirstChild = -1;
    int32_t ChildCount = 0;
    // Depth of the row: 0 for a top-level row.
    int32_t Depth = 0;
    // The row shows an element of BER found inside the content of an OCTET
    // STRING or BIT STRING (encapsulated); its element belongs to a document
    // of that BER which the tree keeps, not to ResultDoc.
    bool Encapsulated = false;
};

// Settings that decide how rows are made.
struct TResultTreeOptions {
    // Build every subtree at load when there are at most IniThreshold
    // top-level rows (a single top-level row is always built).
    bool IniTree = true;
    int32_t IniThreshold = 500;
    // When false, a top-level element without lenpos that has exactly one
    // child node is shown as that child.
    bool Root = true;
    // When a row's children are made, an OCTET STRING or BIT STRING whose
    // content holds BER (Asn1Ber::FindEncapsulatedBer) gets the elements of
    // that BER as child rows, marked Encapsulated.
    bool Encapsulated = true;
};

// Outcome of a load or of building rows.
enum class TLoadStatus {
    Ok,
    // The document element is not ASN1_BER_DECODER (letter case aside); the
    // window shows "The selected input file does not contain an ASN.1
    // Decoder result !" and hides itself.
    NotAResult,
    // The file is missing or unreadable, not well-formed XML, or a pos value
    // does not convert; the window shows "Decoder Result could not be
    // loaded !" and closes.
    LoadFailed,
};

// What SelectElementAtByte found for an octet offset: which row the window
// selects, which element fills the panes, and the highlight it sends to the
// grid (SendHighlight with MoveCursor 0).
struct TByteSelection {
    // False: nothing is selected, filled or sent, and SelectedNo stays.
    bool Found = false;
    // The row to focus and select; -1 when the octet lies outside every
    // element (no row is focused then).
    int32_t SelectRow = -1;
    // The row whose element fills the value and info panes (also in the
    // two cases in which no row is selected).
    int32_t PanesRow = -1;
    // The window's new SelectedNo.
    uint32_t SelectedNo = 0;
    // The highlight: first octet, flags (identifier length, 0x8000 for an
    // element with child rows, 0x4000 after the last element, 0x2000 in a
    // gap between elements), length-field length and total length.
    int64_t Start = 0;
    int32_t Flags = 0;
    int32_t SecondLen = 0;
    int32_t TotalLen = 0;
    // The top-level node whose subtree the search built (its Len cell and
    // expand box change), -1 when it built none.
    int32_t BuiltNode = -1;
    // True when building a subtree failed; nothing is found then.
    bool BuildFailed = false;
};

// Columns of the result tree, in their designed order.
enum TResultColumn : int {
    ColParameter = 0,
    ColPos = 1,
    ColLen = 2,
    ColValue = 3,
    ColNo = 4,
    ColDescription = 5,
    ResultColumnCount = 6,
};

class TResultTree {
public:
    TResultTree() = default;
    TResultTree(const TResultTree&) = delete;
    TResultTree& operator=(const TResultTree&) = delete;

    // Parses the file at path into ResultDoc and builds the rows
    // (BuildResultTree). Any earlier document and rows are discarded first.
    // Rows made before a failure stay.
    TLoadStatus LoadFile(const std::filesystem::path& path, const TResultTreeOptions& options);
    // The same over a document held in memory (tests, fuzzing); FileSize()
    // is the text's length.
    TLoadStatus LoadText(std::string_view text, const TResultTreeOptions& options);
    // Frees the document and the rows.
    void Clear();
    // Makes the rows again from the loaded document with other options (the
    // document is kept; any document of encapsulated BER goes).
    TLoadStatus RebuildRows(const TResultTreeOptions& options);
    const TResultTreeOptions& Options() const { return Options_; }

    // The PDU's hex digits (two per octet, nothing else), against which the
    // octets of incomplete elements are measured (ElementOctets::ElementExtent).
    // Kept across loads and Clear. Without them the document's numbers are
    // taken as they stand, a negative one as 0. The text is shared, not copied.
    void SetPduHex(TPduHex hex);
    const TPduHex& PduHex() const { return PduHex_; }
    bool HasPdu() const { return HasPdu_; }
    // The PDU's element list (TPduScan), made on the first ask after the PDU is set and
    // shared with whoever asks (the names from an ASN.1 type). Its pass also finds the DER
    // marks unless they are found already, so that the PDU is scanned once for both. Null
    // without the PDU. keepList (ScanPdu) is asked on the first ask only.
    std::shared_ptr<const TPduScan> PduScan(const TKeepPduList& keepList = {}) const;
    // The octets of a node's element as the grid colours them.
    TElementExtent ExtentOf(int32_t node) const;
    // What a node's element claims past the end of the PDU; nothing without
    // the PDU's hex digits.
    TElementClaim ClaimOf(int32_t node) const;
    // The highlight of a selected row (ShowSelection): its first octet, its
    // identifier length as flags with 0x8000 when the row has child rows, its
    // length-field length and its total length (at least 1). Found is false
    // for an unknown node.
    TByteSelection HighlightOfNode(int32_t node) const;

    // Size of the result file in octets, measured at load.
    uint64_t FileSize() const { return FileSize_; }
    // The parsed document; its elements are changed in memory only by
    // position inheritance.
    const pugi::xml_document& ResultDoc() const { return ResultDoc_; }

    // Row records; node n is Rows()[n].
    const std::vector<TResultNodeData>& Rows() const { return Rows_; }
    int32_t RowCount() const { return static_cast<int32_t>(Rows_.size()); }
    const TResultNodeData& Row(int32_t node) const { return Rows_[static_cast<size_t>(node)]; }
    // The record of a node's element, read on its first use (and again after
    // position inheritance gave the element a pos value). Every reader of a
    // row's attributes takes them from here. The reference stays valid until
    // rows are made.
    const TElementRecord& Record(int32_t node) const {
        const TResultNodeData& row = Row(node);
        return Records_.Get(static_cast<size_t>(node), row.Element, row.Encapsulated);
    }
    // Number of top-level rows (nodes 0 .. TopCount() - 1).
    int32_t TopCount() const { return TopCount_; }
    // The child node at index i of a node, or of the top level for node -1.
    int32_t ChildNode(int32_t parent, int32_t i) const;
    // Number of children of a node, or of the top level for node -1.
    int32_t ChildNodeCount(int32_t parent) const;
    // Index of the node among its siblings.
    int32_t IndexInParent(int32_t node) const;
    // True when a sibling follows the node.
    bool HasNextSibling(int32_t node) const;
    // True when the row has children to show: its child rows once its
    // subtree is built, and before that whether its element is constructed.
    bool HasChildRows(int32_t node) const;
    // True when the row's element is primitive and its content was decoded
    // into child rows (Encapsulated rows).
    bool Encapsulates(int32_t node) const;
    // The information pane's lines on encapsulation: "encapsulated: BER
    // inside the OCTET STRING at octet 10" for a row of BER found inside a
    // content, "encapsulates 1 element from octet 12" for a row whose content
    // was decoded; both for a row that is both; empty for any other row.
    std::string EncapsulationNote(int32_t node) const;
    // True when a row whose content holds BER by the engine's rule was left
    // without the rows of that BER because the documents of BER inside
    // contents had used up their room (a chain of contents each holding the
    // next); false again after a load or a rebuild of the rows.
    bool EncapsulationRoomUsedUp() const { return InnerRoomUsedUp_; }

    // Makes the rows below a node whose ChildrenBuilt is false, with
    // position inheritance, and sets ChildrenBuilt. Nodes made are appended
    // at the end of Rows(). Returns LoadFailed when a pos value in the
    // subtree does not convert; the subtree then stays without rows (and
    // counts as built).
    TLoadStatus BuildSubtree(int32_t node);
    // BuildSubtree for every top-level row.
    TLoadStatus BuildAllSubtrees();

    // The next and the previous node in the order in which the rows are
    // listed with every row expanded (a parent before its children); -1
    // past either end.
    int32_t NextNode(int32_t node) const;
    int32_t PreviousNode(int32_t node) const;

    // Maps an octet offset reported by the grid to a row, the innermost
    // element that holds the octet. Builds the first top-level row's subtree
    // when it is not built yet, and the subtree of the top-level row in which
    // the search ends (and of any top-level row without a position that it
    // passes), so that a result with more top-level rows than the initial
    // build takes answers as one built whole.
    TByteSelection SelectElementAtByte(uint32_t offset);

    // The text of one cell (columns as TResultColumn); empty for an unknown
    // column or node. Value and Description give at most the start of a long
    // text (CellTextStart).
    std::string CellText(int32_t node, int column) const;
    // Column Len: empty before the subtree is built; datlen + ".0" with
    // lenpos; else datlen counted in bits as octets.bits.
    std::string LengthText(int32_t node) const;
    // The lengths of the node's Pos and Len cell texts, without formatting them.
    int32_t PosTextSize(int32_t node) const { return Row(node).PosTextSize; }
    int32_t LengthTextSize(int32_t node) const;
    // Column No: the top-level row's No padded to four digits; empty below.
    std::string NoText(int32_t node) const;

    // Names of object identifiers in the Description column (ResultNames), on by default
    // and kept across loads. With them on, an identifier that the installed table knows shows
    // its long name after its own text: " (2 5 4 3 ) commonName".
    void SetShowObjectIdNames(bool show) { ShowObjectIdNames_ = show; }
    bool ShowObjectIdNames() const { return ShowObjectIdNames_; }
    // The name the Description cell of a node ends with; empty when names are off or the
    // node's element has none.
    std::string ObjectIdNameText(int32_t node) const;

    // Readings in the Description column (ResultReadings), on by default and kept across
    // loads. With them on, an element whose type or value the description does not say as
    // users read it ends with what it does: ` UTF8String "Grüße"`, ` -5224567`.
    void SetShowReadings(bool show) { ShowReadings_ = show; }
    bool ShowReadings() const { return ShowReadings_; }
    // The reading the Description cell of a node ends with, read on its first use; empty
    // when readings are off or the node's element has none to add.
    const std::string& ReadingText(int32_t node) const;
    // The information pane's lines below the description: the type, the reading, where an
    // indefinite length ends, and each way the element departs from DER; only the type when
    // the element's name does not carry it, and nothing when there is nothing else to say.
    std::string ReadingInfo(int32_t node) const;
    // ReadingInfo, and the Text mode's text of a string type (ResultReadings::StringText).
    TPaneReading PaneReading(int32_t node) const;
    // The DER problems of a node's element (TResultDer over the PDU, checked on first use
    // after the PDU is set); 0 without the PDU and for the rows of BER inside a content.
    Asn1Ber::DerFlags DerFlagsOf(int32_t node) const;
    // The number of elements of the PDU that are not DER.
    int64_t NonDerCount() const { return Der().NonDerCount(); }

private:
    TLoadStatus BuildResultTree(const TResultTreeOptions& options);
    TLoadStatus AddTopLevelRows(pugi::xml_node root, const TResultTreeOptions& options);
    int64_t InheritPositions(pugi::xml_node subtreeRoot);
    void MakeChildRows(int32_t node);
    pugi::xml_node EncapsulatedRoot(int32_t node);
    static bool PosValue(std::string_view pos, int32_t& bytePos);
    // Sets a row's BytePos and the size of its Pos text; false when the pos
    // text does not convert.
    static bool ReadPos(TResultNodeData& row);
    void ReserveRows(size_t count);
    void PushRow(const TResultNodeData& row);
    bool IsUnbuiltTop(int32_t node) const;
    bool BuildForSearch(int32_t node, TByteSelection& result);
    bool WalkToOffset(uint32_t offset, int32_t& r, uint32_t& selectedNo, int64_t& lastPos,
                      bool& pastEnd, TByteSelection& result);

    pugi::xml_document ResultDoc_;
    TResultTreeOptions Options_;
    // The documents of the BER found inside contents, one below the root of
    // InnerDoc_ for each element that holds some (one pugixml document for all,
    // as each document of its own takes a page of memory), and the characters
    // of their text so far: they stay within a few times the result file, so
    // that a chain of contents each holding the next cannot cost the square
    // of its length.
    pugi::xml_document InnerDoc_;
    uint64_t InnerChars_ = 0;
    bool InnerRoomUsedUp_ = false;
    std::vector<TResultNodeData> Rows_;
    // The record of Rows_[n]'s element is Records_.Get(n, ...).
    TRecordStore Records_;
    int32_t TopCount_ = 0;
    uint64_t FileSize_ = 0;
    TPduHex PduHex_;
    bool HasPdu_ = false;
    bool ShowObjectIdNames_ = true;
    const TResultDer& Der() const;
    // The readings of the rows painted so far, by node; emptied when rows are made again.
    mutable TReadingCache ReadingCells_;
    mutable TResultDer Der_;
    mutable bool DerChecked_ = false;
    mutable std::shared_ptr<const TPduScan> Scan_;
    bool ShowReadings_ = true;
};
