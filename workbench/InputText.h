// InputText: what the input frame does with the PDU text, without widgets.
#pragma once

#include <string>
#include <string_view>

namespace InputText {

// The hex digits of text in upper case, cut into lines of 32 digits, each
// line followed by CR LF; empty when text holds no hex digit.
std::string FormatHexLines(std::string_view text);

} // namespace InputText
