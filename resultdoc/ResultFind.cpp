#include "ResultFind.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>

namespace {

bool ContainsNoCase(std::string_view text, std::string_view lowerNeedle) {
    const auto it = std::search(
        text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it != text.end();
}

bool Matches(pugi::xml_node element, std::string_view lowerNeedle) {
    return ContainsNoCase(ResultElement::GetDisplayName(element), lowerNeedle) ||
           ContainsNoCase(ResultElement::GetValueText(element), lowerNeedle) ||
           ContainsNoCase(ResultElement::GetDescription(element), lowerNeedle);
}

bool IsStatistics(pugi::xml_node element) {
    return std::string_view(element.name()) == "TRELMARK_INFORMATION";
}

} // namespace

namespace ResultFind {

std::vector<pugi::xml_node> FindElements(const pugi::xml_document& document,
                                         std::string_view text) {
    std::vector<pugi::xml_node> hits;
    if (text.empty()) return hits;
    std::string needle(text);
    std::transform(needle.begin(), needle.end(), needle.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    const pugi::xml_node root = document.document_element();
    pugi::xml_node node = root.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            if (node.parent() == root && IsStatistics(node)) {
                node = node.next_sibling();
                continue;
            }
            if (Matches(node, needle)) hits.push_back(node);
            if (ResultElement::IsConstructed(node)) {
                node = node.first_child();
                continue;
            }
        }
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root) break;
        node = node.next_sibling();
    }
    return hits;
}

int32_t NodeOfElement(TResultTree& tree, pugi::xml_node element) {
    if (!element) return -1;
    std::unordered_set<size_t> chain;
    for (pugi::xml_node e = element; e; e = e.parent())
        chain.insert(e.hash_value());
    int32_t top = -1;
    for (int32_t n = 0; n < tree.TopCount() && top < 0; ++n)
        if (chain.count(tree.Row(n).Element.hash_value()) != 0) top = n;
    if (top < 0) return -1;
    if (!tree.Row(top).ChildrenBuilt && tree.BuildSubtree(top) != TLoadStatus::Ok) return -1;
    for (int32_t n = top; n >= 0; n = tree.NextNode(n)) {
        if (n != top && tree.Row(n).Parent < 0) break;
        if (tree.Row(n).Element == element) return n;
    }
    return -1;
}

} // namespace ResultFind
