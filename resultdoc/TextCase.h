// Letter case for the window's find: ASCII letters only, as the needles are lower-cased.
#pragma once

#include <cstddef>
#include <string_view>

namespace TextCase {

inline char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when text holds the lower-case needle, letter case aside.
inline bool ContainsNoCase(std::string_view text, std::string_view needle) {
    if (needle.empty() || needle.size() > text.size()) return false;
    const char first = needle[0];
    const std::size_t last = text.size() - needle.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (Lower(text[i]) != first) continue;
        std::size_t k = 1;
        while (k < needle.size() && Lower(text[i + k]) == needle[k])
            ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

} // namespace TextCase
