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

// A pane's text for a large element: the panes show the start of a long text
// and say how much more there is, so that selecting an element costs the
// same whatever its size; Copy takes the whole text (ValueForMode,
// AddInfoText).
struct TPaneText {
    // The start of the whole text, ending on a character boundary, followed
    // when cut by a line that names what was left out.
    std::string Text;
    bool Cut = false;
    // What was left out: content octets in the value pane, characters in the
    // information pane.
    uint64_t More = 0;
};

// Content octets the value pane shows at most (twice as many hex digits).
inline constexpr std::size_t ValuePaneOctets = 4096;
// Octets of description text the information pane shows at most.
inline constexpr std::size_t InfoPaneOctets = 8192;

// The value pane's text of an element's value text (hex digits) in a mode:
// ValueForMode of the first `octets` content octets, cut back in text mode to
// the start of a UTF-8 sequence, then "… N more octets (Copy copies all)".
// Costs the part shown, however long the value.
TPaneText ValuePaneText(std::string_view valueText, TValueMode mode,
                        std::size_t octets = ValuePaneOctets);

// The information pane's text of a description: AddInfoText of its first
// `octets` octets, cut back to a character boundary and never inside a
// backslash-n pair, then "… N more characters (Copy copies all)". Counting
// the rest reads it once without copying it.
TPaneText InfoPaneText(std::string_view description, std::size_t octets = InfoPaneOctets);

// A tree cell's text: the text when it has at most `octets` octets, else its
// start up to a character boundary followed by "…". A cell shows no more
// than a screen line, and drawing a whole long description costs every
// repaint.
inline constexpr std::size_t CellTextOctets = 1024;
std::string CellTextStart(std::string_view text, std::size_t octets = CellTextOctets);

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
