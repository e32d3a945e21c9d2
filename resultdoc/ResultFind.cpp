#include "ResultFind.h"

#include "ResultNames.h"
#include "ResultPanes.h"
#include "ResultReadings.h"
#include "TextCase.h"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace {

using TextCase::ContainsNoCase;
using TextCase::Lower;

bool IsStatistics(pugi::xml_node element) {
    return std::string_view(element.name()) == "TRELMARK_INFORMATION";
}

constexpr std::string_view UniversalPrimitive = "UNIVERSAL_PRIMITIVE_";

// Universal types whose value the Text mode shows as characters: the string
// types (UTF8String and UniversalString are named RESERVED, BMPString 30),
// the object descriptor and the two times.
bool IsTextType(std::string_view name) {
    if (name.substr(0, UniversalPrimitive.size()) != UniversalPrimitive) return false;
    const std::string_view type = name.substr(UniversalPrimitive.size());
    constexpr std::string_view suffix = "_STRING";
    // The size must be greater, not equal, so that some type name stands before the suffix.
    if (type.size() > suffix.size() && type.substr(type.size() - suffix.size()) == suffix)
        return true;
    return type == "RESERVED" || type == "30" || type == "UTC_TIME" || type == "GENERALIZED_TIME" ||
           type == "OBJECT_DESCRIPTOR";
}

bool IsObjectId(std::string_view name) {
    return name == "UNIVERSAL_PRIMITIVE_OBJECT_ID";
}

// The numbers of an object identifier's description, " (1 2 840 113549 )",
// joined by points.
void DottedArcs(std::string_view description, std::string& out) {
    out.clear();
    bool inNumber = false;
    for (char c : description) {
        const bool digit = c >= '0' && c <= '9';
        // A point is written only before a second or later number, so " (1 2 840 113549 )" gives
        // "1.2.840.113549" with no point at either end.
        if (digit && !inNumber && !out.empty()) out += '.';
        if (digit) out += c;
        inNumber = digit;
    }
}

} // namespace

// ---------------------------------------------------------------- finder

bool TResultFinder::Matches(pugi::xml_node element) {
    if (ContainsNoCase(ResultElement::GetDisplayName(element), Needle_)) return true;
    // Each text is read only when the ones before it did not match: a search of a
    // million elements that have no rows reads the record of a universal element only,
    // for its reading, and last.
    const std::string_view value = ResultElement::GetValueText(element);
    if (ContainsNoCase(value, Needle_)) return true;
    const std::string_view description = ResultElement::GetDescription(element);
    if (ContainsNoCase(description, Needle_)) return true;
    if (Extra_ && Extra_(element, Needle_)) return true;
    const std::string_view name = element.name();
    if (IsTextType(name)) {
        Scratch_ = HexToText(value);
        if (ContainsNoCase(Scratch_, Needle_)) return true;
    }
    if (IsObjectId(name)) {
        DottedArcs(description, Scratch_);
        if (ContainsNoCase(Scratch_, Needle_)) return true;
        Asn1Ber::OidName oidName;
        if (ResultNames::ObjectIdName(element, oidName) &&
            (ContainsNoCase(oidName.LongName, Needle_) ||
             ContainsNoCase(oidName.ShortName, Needle_)))
            return true;
    }
    return MatchesReading(element);
}

// Only universal elements have readings; the record is read for them alone.
bool TResultFinder::MatchesReading(pugi::xml_node element) {
    if (std::string_view(element.name()).substr(0, 10) != "UNIVERSAL_") return false;
    Scratch_ = ResultReadings::SearchText(TElementRecord::Read(element), PduHex_.View());
    return ContainsNoCase(Scratch_, Needle_);
}

// The element after node in document order among those searched: into the
// children of a constructed element (or of the root), else on to the next
// sibling of the nearest ancestor that has one; nodes that are not elements
// and the statistics block are passed over.
pugi::xml_node TResultFinder::NextInDocument(pugi::xml_node node) const {
    const pugi::xml_node root = Document_.document_element();
    // A primitive element is not entered, so its child nodes are never searched as elements of
    // their own; the root is entered whatever its kind.
    bool descend = node == root || ResultElement::IsConstructed(node);
    for (;;) {
        if (descend && node.first_child()) {
            node = node.first_child();
        } else {
            // Climbing ends at the root, so node must lie inside the root element or the walk
            // would leave it.
            while (node != root && !node.next_sibling())
                node = node.parent();
            if (node == root) return {};
            node = node.next_sibling();
        }
        // After one step the walk only moves sideways or up, so a skipped node, such as the
        // statistics block, is passed with all its children.
        descend = false;
        if (node.type() != pugi::node_element) continue;
        if (node.parent() == root && IsStatistics(node)) continue;
        return node;
    }
}

void TResultFinder::SetExtraMatch(TExtraMatch match) {
    Extra_ = std::move(match);
    Needle_.clear();
}

void TResultFinder::Start(std::string_view text) {
    std::string needle(text);
    for (char& c : needle)
        c = Lower(c);
    // An element that holds the longer text also holds the shorter one, so going from "ab" to
    // "abc" can only lose hits. This needs a finished search: with Done_ false the hits would be
    // incomplete. Needle_ must still be the old text here.
    Narrowing_ = Done_ && !Needle_.empty() && needle.find(Needle_) != std::string::npos;
    if (Narrowing_) {
        // The swap hands over the earlier hits without copying them, before Hits_ is emptied.
        Narrowed_.swap(Hits_);
        NarrowedAt_ = 0;
    } else {
        Narrowed_.clear();
    }
    Hits_.clear();
    Text_ = std::string(text);
    Needle_ = std::move(needle);
    // An empty text is finished at once without hits, and the next search then covers the whole
    // document because Needle_ is empty.
    Done_ = Needle_.empty();
    if (!Narrowing_ && !Done_) {
        const pugi::xml_node root = Document_.document_element();
        Cursor_ = root ? NextInDocument(root) : pugi::xml_node();
    }
}

bool TResultFinder::Continue(std::size_t budget) {
    if (Done_) return true;
    if (Narrowing_) {
        // The index advances together with the budget, so the next call starts at the first hit
        // not yet tested and the document order is kept.
        for (; NarrowedAt_ < Narrowed_.size() && budget > 0; ++NarrowedAt_, --budget)
            if (Matches(Narrowed_[NarrowedAt_])) Hits_.push_back(Narrowed_[NarrowedAt_]);
        Done_ = NarrowedAt_ == Narrowed_.size();
    } else {
        for (; Cursor_ && budget > 0; Cursor_ = NextInDocument(Cursor_), --budget)
            if (Matches(Cursor_)) Hits_.push_back(Cursor_);
        Done_ = !Cursor_;
    }
    if (Done_) {
        // Clearing alone would keep the memory of a possibly long hit list.
        Narrowed_.clear();
        Narrowed_.shrink_to_fit();
    }
    return Done_;
}

const std::vector<pugi::xml_node>& TResultFinder::Run(std::string_view text) {
    Start(text);
    while (!Continue(SIZE_MAX)) {
    }
    // The reference is to the finder's own list, which the next Start empties.
    return Hits_;
}

namespace ResultFind {

std::vector<pugi::xml_node> FindElements(const pugi::xml_document& document,
                                         std::string_view text) {
    TResultFinder finder(document);
    // The return type makes a copy of the hits, which is needed because the finder ends with this
    // function.
    return finder.Run(text);
}

int32_t NodeOfElement(TResultTree& tree, pugi::xml_node element) {
    if (!element) return -1;
    // Holds the element and all its ancestors, so one pass over the top-level rows finds the one
    // whose subtree contains the element.
    std::unordered_set<size_t> chain;
    for (pugi::xml_node e = element; e; e = e.parent())
        chain.insert(e.hash_value());
    int32_t top = -1;
    for (int32_t n = 0; n < tree.TopCount() && top < 0; ++n)
        if (chain.count(tree.Row(n).Element.hash_value()) != 0) top = n;
    if (top < 0) return -1;
    // Rows below a top-level row are built only when first needed; a failed build is reported like
    // an element without a row.
    if (!tree.Row(top).ChildrenBuilt && tree.BuildSubtree(top) != TLoadStatus::Ok) return -1;
    for (int32_t n = top; n >= 0; n = tree.NextNode(n)) {
        // A further row without a parent is the next top-level row, so the subtree has ended.
        if (n != top && tree.Row(n).Parent < 0) break;
        if (tree.Row(n).Element == element) return n;
    }
    return -1;
}

} // namespace ResultFind
