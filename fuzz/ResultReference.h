// A plain reference for what the result window reads from a result document:
// the rows, their positions, their cell texts, the octets of the elements and
// the element an octet click selects, each computed straight from a pugixml
// document with the simplest loops that state the rule. The fuzzers compare
// the row tree, the finder and the panes with it on the same document. Nodes
// are matched across documents parsed from the same text by their offset in
// that text (offset_debug), which no change to attributes moves.
#pragma once

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define Require(condition) ::Reference::Check((condition), __FILE__, __LINE__)

namespace Reference {

// Stops the run, naming the check that failed (Require).
inline void Check(bool condition, const char* file, int line) {
    if (condition) return;
    std::fprintf(stderr, "check failed: %s:%d\n", file, line);
    std::abort();
}

inline bool IsText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

inline std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The statistics block and the request blocks get no row.
inline bool IsSkipped(pugi::xml_node node) {
    const std::string upper = Upper(node.name());
    return upper == "TRELMARKREQUESTADDINFO" || upper == "TRELMARKREQUESTINPUTDATA" ||
           std::string_view(node.name()) == "TRELMARK_INFORMATION";
}

// The elements shown by top-level rows, in document order.
inline std::vector<pugi::xml_node> TopElements(const pugi::xml_document& doc, bool rootOption) {
    std::vector<pugi::xml_node> tops;
    const pugi::xml_node root = doc.document_element();
    if (Upper(root.name()) != "ASN1_BER_DECODER") return tops;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (IsSkipped(c)) continue;
        const bool replaced = !rootOption && !c.attribute("lenpos") && c.first_child() &&
                              !c.first_child().next_sibling();
        tops.push_back(replaced ? c.first_child() : c);
    }
    return tops;
}

// The elements that rows show below an element: its children up to the first text node.
inline std::vector<pugi::xml_node> RowChildren(pugi::xml_node element) {
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node c = element.first_child(); c && !IsText(c); c = c.next_sibling())
        children.push_back(c);
    return children;
}

struct TRow {
    pugi::xml_node Element;
    int Depth = 0;
    uint32_t No = 0;
};

// Every row with every subtree built, in the order of a tree with every row
// expanded (a parent before its children), with an explicit stack.
inline std::vector<TRow> AllRows(const pugi::xml_document& doc, bool rootOption) {
    std::vector<TRow> rows;
    const std::vector<pugi::xml_node> tops = TopElements(doc, rootOption);
    for (size_t t = 0; t < tops.size(); ++t) {
        std::vector<TRow> stack{{tops[t], 0, static_cast<uint32_t>(t + 1)}};
        while (!stack.empty()) {
            const TRow row = stack.back();
            stack.pop_back();
            rows.push_back(row);
            const std::vector<pugi::xml_node> children = RowChildren(row.Element);
            for (size_t i = children.size(); i > 0; --i)
                stack.push_back({children[i - 1], row.Depth + 1, row.No});
        }
    }
    return rows;
}

// The pos value an element shows once its subtree is built: its own when it
// has a pos attribute, else that of the first row element below it, in
// document order, whose pos value is not empty and which reaches it through
// elements without a pos attribute; none (false) otherwise.
inline bool ShownPos(pugi::xml_node element, std::string& pos) {
    if (element.attribute("pos")) {
        pos = element.attribute("pos").value();
        return true;
    }
    // Depth-first through the row children, skipping below elements that
    // have a pos attribute (they block what lies under them).
    std::vector<pugi::xml_node> stack;
    const std::vector<pugi::xml_node> first = RowChildren(element);
    for (size_t i = first.size(); i > 0; --i)
        stack.push_back(first[i - 1]);
    while (!stack.empty()) {
        const pugi::xml_node e = stack.back();
        stack.pop_back();
        if (e.attribute("pos")) {
            if (*e.attribute("pos").value() != '\0') {
                pos = e.attribute("pos").value();
                return true;
            }
            continue;
        }
        const std::vector<pugi::xml_node> children = RowChildren(e);
        for (size_t i = children.size(); i > 0; --i)
            stack.push_back(children[i - 1]);
    }
    return false;
}

// A number written as an optional minus and decimal digits that fits in
// 32 bits; 0 otherwise.
inline int32_t Int32Of(std::string_view text) {
    const bool minus = !text.empty() && text[0] == '-';
    if (minus) text.remove_prefix(1);
    if (text.empty()) return 0;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > int64_t{1} << 32) return 0;
    }
    value = minus ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

// datlen as a count of octets: decimal digits that fit in 63 bits; 0 otherwise.
inline int64_t Int64Of(std::string_view text) {
    if (text.empty()) return 0;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        if (value > (uint64_t{INT64_MAX} - static_cast<uint64_t>(c - '0')) / 10) return 0;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return static_cast<int64_t>(value);
}

inline std::string DisplayName(pugi::xml_node element) {
    const std::string name = element.name();
    return name == "dummy_tag_inserted_by_trelmark" ? "NULL" : name;
}

// The Len cell of a built row: datlen ".0" with lenpos, else datlen bits as
// octets.bits, both parts truncated toward zero.
inline std::string LenText(pugi::xml_node element) {
    const std::string_view datlen = element.attribute("datlen").value();
    if (element.attribute("lenpos")) {
        const bool negativeZero = datlen.size() > 1 && datlen[0] == '-' &&
                                  datlen.find_first_not_of('0', 1) == std::string_view::npos;
        return std::to_string(negativeZero ? 0 : Int64Of(datlen)) + ".0";
    }
    const int32_t bits = Int32Of(datlen);
    return std::to_string(bits / 8) + "." + std::to_string(bits % 8);
}

inline std::string ValueText(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    return IsText(first) ? std::string(first.value()) : std::string(" ");
}

inline std::string Description(pugi::xml_node element) {
    const std::string dr = element.attribute("dr").value();
    return dr.empty() ? std::string(" ") : dr;
}

// A cell shows a text of at most 1024 octets whole; a longer one by a start
// of 1021 to 1024 octets that does not split a character, then an ellipsis.
inline void RequireCell(const std::string& cell, const std::string& text) {
    if (text.size() <= 1024) {
        Require(cell == text);
        return;
    }
    const std::string ellipsis = "\xE2\x80\xA6";
    Require(cell.size() > ellipsis.size());
    Require(cell.compare(cell.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0);
    const size_t kept = cell.size() - ellipsis.size();
    Require(kept <= 1024 && kept + 3 >= 1024);
    Require(text.compare(0, kept, cell, 0, kept) == 0);
}

// ------------------------------------------------------------ octets

inline int OctetAt(std::string_view hex, int64_t i) {
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    return digit(hex[static_cast<size_t>(2 * i)]) * 16 + digit(hex[static_cast<size_t>(2 * i + 1)]);
}

// A leading decimal number of an attribute (the part of pos before the
// point); -1 when there is none.
inline int64_t Leading(std::string_view text) {
    int64_t value = 0;
    size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < (int64_t{1} << 40))
        value = value * 10 + (text[i++] - '0');
    return i == 0 ? -1 : value;
}

struct TExtent {
    int64_t Start = 0;
    int64_t Header = 0;
    int64_t LengthField = 0;
    int64_t Total = 0;
};

// The octets of an element of a document the engine wrote for the PDU hex:
// its numbers where they place identifier, length and content (pos < lenpos
// < datpos), else what the PDU holds from pos on; cut at the PDU's end.
inline TExtent EngineExtent(pugi::xml_node element, std::string_view hex) {
    const int64_t count = static_cast<int64_t>(hex.size() / 2);
    TExtent x;
    x.Start = Leading(element.attribute("pos").value());
    Require(x.Start >= 0);
    const int64_t left = std::max<int64_t>(count - x.Start, 0);
    const int64_t lenpos = Leading(element.attribute("lenpos").value());
    const int64_t datpos = Leading(element.attribute("datpos").value());
    const int64_t datlen = Int64Of(element.attribute("datlen").value());
    int64_t header = 0, field = 0, content = 0;
    if (lenpos > x.Start) {
        header = lenpos - x.Start;
    } else if (x.Start < count) {
        // One identifier octet, more while the tag number goes on.
        header = 1;
        if ((OctetAt(hex, x.Start) & 0x1F) == 0x1F) {
            while (x.Start + header < count && (OctetAt(hex, x.Start + header) & 0x80))
                ++header;
            ++header;
        }
    }
    header = std::min(header, left);
    const int64_t at = x.Start + header;
    if (lenpos > x.Start && datpos > lenpos) {
        field = std::min(datpos - lenpos, count - at);
        content = datlen;
        // A primitive element of indefinite length: its content is what its text holds.
        const bool indefinite =
            datpos == lenpos + 1 && lenpos < count && OctetAt(hex, lenpos) == 0x80;
        if (indefinite && IsText(element.first_child()))
            content =
                static_cast<int64_t>(std::string_view(element.first_child().value()).size() / 2);
    } else if (at < count) {
        const int first = OctetAt(hex, at);
        field = first < 0x80 ? 1 : 1 + (first & 0x7F);
        if (first < 0x80) content = first;
        // Up to eight length octets after the first, as the engine reads them; a
        // length above 2^63 - 1 gives none.
        if (first > 0x80 && field <= 9 && at + field <= count) {
            uint64_t value = 0;
            for (int64_t i = at + 1; i < at + field; ++i)
                value = value * 256 + static_cast<uint64_t>(OctetAt(hex, i));
            content = value > uint64_t{INT64_MAX} ? 0 : static_cast<int64_t>(value);
        }
        field = std::min(field, count - at);
    }
    x.Header = header;
    x.LengthField = std::max<int64_t>(field, 0);
    x.Total = std::min(header + x.LengthField + std::min(content, left), left);
    return x;
}

} // namespace Reference
