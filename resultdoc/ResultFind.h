// ResultFind: the elements of a result document whose name, value or
// description holds a text, found in the document itself, so that subtrees
// whose rows are not made yet are searched too.
#pragma once

#include "ResultTree.h"

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A search over a result document that can run in parts and narrows as the
// text grows. An element matches when one of these holds the text, letter
// case aside (A to Z only): its display name, its value text (hex digits),
// its description, the value as the Text mode shows it for string and time
// types, and for an object identifier its arcs joined by points
// (1.2.840.113549) and its long and short name from the installed table
// (ResultNames), whether or not the tree shows names, and the element's reading
// (ResultReadings::SearchText: "UTF8String", "2022-09-07 10:11:12Z", "-5224567"), whether
// or not the tree shows readings. The statistics block is not searched; an empty text finds
// nothing.
class TResultFinder {
public:
    // pduHex: the PDU the document was decoded from, which tells the type of an element the
    // document names RESERVED; without it such an element has no reading.
    explicit TResultFinder(const pugi::xml_document& document, TPduHex pduHex = {})
        : Document_(document), PduHex_(std::move(pduHex)) {}

    // Starts a search for text. When the last search ran to its end and its
    // text lies within the new one (the user typed on), only its hits are
    // searched again; otherwise the whole document from its start. The hits
    // of the last search are dropped.
    void Start(std::string_view text);
    // Searches on through at most budget elements (or earlier hits); true when
    // the search has ended.
    bool Continue(std::size_t budget);
    bool Done() const { return Done_; }
    // The hits found so far, in document order; all of them once Done.
    const std::vector<pugi::xml_node>& Hits() const { return Hits_; }
    // The text of the search started last.
    const std::string& Text() const { return Text_; }
    // Start and Continue to the end.
    const std::vector<pugi::xml_node>& Run(std::string_view text);
    // A further test an element may pass (the names a schema gives it), asked with the text
    // in lower case; none at first. The next search covers the whole document again, as the
    // last one's hits were found without it.
    using TExtraMatch = std::function<bool(pugi::xml_node element, std::string_view needle)>;
    void SetExtraMatch(TExtraMatch match);

private:
    bool Matches(pugi::xml_node element);
    bool MatchesReading(pugi::xml_node element);
    pugi::xml_node NextInDocument(pugi::xml_node node) const;

    const pugi::xml_document& Document_;
    TPduHex PduHex_;
    std::string Text_;
    std::string Needle_; // Text_ in lower case
    std::vector<pugi::xml_node> Hits_;
    std::vector<pugi::xml_node> Narrowed_; // the earlier hits searched again
    std::size_t NarrowedAt_ = 0;
    pugi::xml_node Cursor_; // next element of a whole-document search
    bool Narrowing_ = false;
    bool Done_ = true;
    std::string Scratch_; // a converted text, kept to reuse its memory
    TExtraMatch Extra_;
};

namespace ResultFind {
// The matching elements in document order (TResultFinder::Run).
std::vector<pugi::xml_node> FindElements(const pugi::xml_document& document, std::string_view text);
// The row of an element, making the rows of its top-level row's subtree when
// needed (BuildSubtree); -1 when no row shows the element.
int32_t NodeOfElement(TResultTree& tree, pugi::xml_node element);
} // namespace ResultFind
