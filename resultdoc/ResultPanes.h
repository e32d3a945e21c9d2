// ResultPanes: the texts of the result window's value pane, information pane
// and status bar, computed without widgets. All texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How the value pane shows an element's content octets.
enum class TValueMode { Hex, Text, Ascii };

// The octets of hex digit pairs as UTF-8 text; a last odd digit and pairs that
// are not hex digits are skipped. Octet sequences that are not valid UTF-8
// become U+FFFD, one for each maximal invalid part.
std::string HexToText(std::string_view hex);

// The octets of hex digit pairs, one character each: below 32 the character
// 127, from 128 to 255 the Latin-1 character of that code, else the octet's
// own character. A last odd digit and pairs that are not hex digits are skipped.
std::string HexToAscii(std::string_view hex);

// The value text shown in a mode: hex as given, text and ASCII converted.
std::string ValueForMode(std::string_view valueText, TValueMode mode);

// The information pane's text of a description: every backslash followed by n
// becomes a line break.
std::string AddInfoText(std::string_view description);

// Whether a pane wraps its words: only for texts of at most 4096 characters,
// since wrapping a long unbroken text makes the pane slow.
bool PaneWordWrap(std::size_t characters);

// The selection counts of the status bar, "0001 - [1/1] - (1)", or "- [-/-]"
// without a document.
std::string SelectionCountsText(bool documentLoaded, uint32_t selectedNo, int64_t visibleTopCount,
                                int64_t rootCount, int64_t focusedChildCount);

// The result file size of the status bar with digits grouped by points:
// "1.052 bytes".
std::string FileSizeText(int64_t fileSize);
