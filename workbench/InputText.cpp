/*
 * Reduces free-form text to its hex digits, raises a to f to upper case and regroups the result
 * into lines for display.
 */
#include "InputText.h"

#include "GenRout.h"

#include <algorithm>

namespace InputText {

std::string FormatHexLines(std::string_view text) {
    constexpr size_t LineDigits = 32;
    std::string digits = GenRout::KeepHexChars(text);
    std::transform(digits.begin(), digits.end(), digits.begin(),
                   [](char c) { return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 32) : c; });
    std::string lines;
    // Each line adds two characters for its CR LF: 70 digits make 3 lines and reserve 76.
    lines.reserve(digits.size() + (digits.size() / LineDigits + 1) * 2);
    for (size_t i = 0; i < digits.size(); i += LineDigits) {
        lines.append(digits, i, LineDigits);
        lines.append("\r\n");
    }
    return lines;
}

} // namespace InputText
