// ResultFind: the elements of a result document whose name, value or
// description holds a text, found in the document itself, so that subtrees
// whose rows are not made yet are searched too.
#pragma once

#include "ResultTree.h"

#include <pugixml.hpp>

#include <string_view>
#include <vector>

namespace ResultFind {
// The matching elements in document order; letter case does not count. The
// statistics block is not searched; an empty text finds nothing.
std::vector<pugi::xml_node> FindElements(const pugi::xml_document& document, std::string_view text);
// The row of an element, making the rows of its top-level row's subtree when
// needed (BuildSubtree); -1 when no row shows the element.
int32_t NodeOfElement(TResultTree& tree, pugi::xml_node element);
} // namespace ResultFind
