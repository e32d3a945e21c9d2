/*
 * Turns an element's hex digits or description into the text to display, with no state kept
 * between calls. ValueForMode and AddInfoText convert a whole text. ValuePaneText and InfoPaneText
 * choose a cut first, convert only the part before it through those same functions, and append a
 * line from MoreLine saying how much is left out. Cuts are made on the unconverted input, so both
 * must avoid splitting a UTF-8 sequence, and the description also a backslash-n pair.
 */
#include "ResultPanes.h"

#include "GenRout.h"

using GenRout::GroupDigits;
using GenRout::HexDigitValue;
using GenRout::PadWithZeros;

namespace {

constexpr char Replacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Calls emit for the octet of every pair of hex digits.
template <typename Emit> void ForEachOctet(std::string_view hex, Emit emit) {
    // Pairs stay aligned to even offsets: a bad digit drops its whole pair, so "4G41" emits only
    // 0x41.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexDigitValue(hex[i]);
        const int low = HexDigitValue(hex[i + 1]);
        if (high >= 0 && low >= 0) emit(static_cast<uint8_t>((high << 4) | low));
    }
}

void AppendLatin1(std::string& out, uint8_t octet) {
    if (octet < 0x80) {
        out += static_cast<char>(octet);
        return;
    }
    // Codes from 128 up take two UTF-8 octets: 0xE9 becomes 0xC3 0xA9.
    out += static_cast<char>(0xC0 | (octet >> 6));
    out += static_cast<char>(0x80 | (octet & 0x3F));
}

// The length of the valid UTF-8 sequence at the start of s, or 0 when the
// sequence is not valid. Overlong forms, surrogates and code points above
// U+10FFFF are invalid. On failure, *consumed is the maximal invalid part.
std::size_t ValidSequence(std::string_view s, std::size_t* consumed) {
    const auto at = [&](std::size_t i) { return static_cast<uint8_t>(s[i]); };
    // Reads the first octet unchecked, so s must not be empty.
    const uint8_t lead = at(0);
    *consumed = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Only the second octet's range depends on the lead: the narrower bounds below shut out
    // overlong forms, surrogates and code points above U+10FFFF.
    uint8_t low = 0x80, high = 0xBF; // allowed range of the second octet
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= s.size()) return 0;
        const uint8_t c = at(i);
        const uint8_t lo = i == 1 ? low : 0x80;
        const uint8_t hi = i == 1 ? high : 0xBF;
        // *consumed still counts the octets accepted so far: for E2 82 41 it is 2, so the caller
        // replaces those two with one U+FFFD and reads 41 as "A".
        if (c < lo || c > hi) return 0;
        *consumed = i + 1;
    }
    return length;
}

} // namespace

std::string HexToText(std::string_view hex) {
    std::string octets;
    octets.reserve(hex.size() / 2);
    ForEachOctet(hex, [&](uint8_t octet) { octets += static_cast<char>(octet); });
    std::string text;
    text.reserve(octets.size());
    std::string_view rest(octets);
    while (!rest.empty()) {
        std::size_t consumed = 0;
        const std::size_t length = ValidSequence(rest, &consumed);
        if (length > 0) {
            text.append(rest.substr(0, length));
            rest.remove_prefix(length);
        } else {
            text += Replacement;
            // consumed is at least 1, so the loop advances on bad input too.
            rest.remove_prefix(consumed);
        }
    }
    return text;
}

std::string HexToAscii(std::string_view hex) {
    std::string text;
    // Enough for the worst case, since a pair of digits gives at most two octets of UTF-8.
    text.reserve(hex.size());
    ForEachOctet(hex, [&](uint8_t octet) { AppendLatin1(text, octet < 32 ? 127 : octet); });
    return text;
}

std::string ValueForMode(std::string_view valueText, TValueMode mode) {
    switch (mode) {
    case TValueMode::Text:
        return HexToText(valueText);
    case TValueMode::Ascii:
        return HexToAscii(valueText);
    case TValueMode::Hex:
        break;
    }
    return std::string(valueText);
}

std::string AddInfoText(std::string_view description) {
    std::string text;
    text.reserve(description.size());
    for (std::size_t i = 0; i < description.size(); ++i) {
        if (description[i] == '\\' && i + 1 < description.size() && description[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else
            text += description[i];
    }
    return text;
}

bool PaneWordWrap(std::size_t characters) {
    // Counts characters, not content octets: 4096 octets shown as hex are 8192 digits and do not
    // wrap.
    return characters <= 4096;
}

std::string SelectionCountsText(bool documentLoaded, uint32_t selectedNo, int64_t visibleTopCount,
                                int64_t rootCount, int64_t focusedChildCount) {
    if (!documentLoaded) return "- [-/-]";
    return PadWithZeros(std::to_string(selectedNo), 4) + " - [" + std::to_string(visibleTopCount) +
           "/" + std::to_string(rootCount) + "] - (" + std::to_string(focusedChildCount) + ")";
}

std::string FileSizeText(int64_t fileSize) {
    return GroupDigits(std::to_string(fileSize), 3, '.') + " bytes";
}

namespace {

constexpr char Ellipsis[] = "\xE2\x80\xA6"; // U+2026

bool IsContinuation(char c) {
    return (static_cast<uint8_t>(c) & 0xC0) == 0x80;
}

// The largest cut at most `at` that does not split a UTF-8 sequence.
std::size_t CharacterBoundary(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    std::size_t cut = at;
    // A UTF-8 sequence has at most three continuation octets, so three steps back suffice. In 61
    // E2 82 AC a cut at 3 moves to 1, before the E2.
    while (cut > 0 && at - cut < 3 && IsContinuation(text[cut]))
        --cut;
    // Still on a continuation octet means the text is not valid UTF-8 here, so the requested cut
    // stands.
    return IsContinuation(text[cut]) ? at : cut;
}

std::string MoreLine(uint64_t more, const char* unit) {
    return std::string("\n\n") + Ellipsis + " " + GroupDigits(std::to_string(more), 3, '.') +
           " more " + unit + " (Copy copies all)";
}

// The octet of the hex digit pair at octet index i.
uint8_t OctetAt(std::string_view hex, std::size_t i) {
    // A bad digit counts as 0 here, where ForEachOctet skips the pair. The caller keeps i below
    // half the digit count.
    const int high = HexDigitValue(hex[2 * i]);
    const int low = HexDigitValue(hex[2 * i + 1]);
    return static_cast<uint8_t>(((high < 0 ? 0 : high) << 4) | (low < 0 ? 0 : low));
}

} // namespace

TPaneText ValuePaneText(std::string_view valueText, TValueMode mode, std::size_t octets) {
    TPaneText pane;
    // A last odd digit is not counted, so the single blank that GetValueText gives for an element
    // without text has total 0 and is never cut.
    const std::size_t total = valueText.size() / 2;
    if (total <= octets) {
        pane.Text = ValueForMode(valueText, mode);
        return pane;
    }
    std::size_t shown = octets;
    // In text mode a UTF-8 sequence is not split: the cut moves back to the
    // first octet of the sequence it would cut.
    if (mode == TValueMode::Text) {
        // cut is the index of the first octet left out, and it exists because total is greater
        // than octets. If a three-octet character starts at 4095 and the limit is 4096, shown
        // becomes 4095.
        std::size_t cut = shown;
        while (cut > 0 && shown - cut < 3 && (OctetAt(valueText, cut) & 0xC0) == 0x80)
            --cut;
        if ((OctetAt(valueText, cut) & 0xC0) != 0x80) shown = cut;
    }
    pane.Text = ValueForMode(valueText.substr(0, 2 * shown), mode);
    pane.Cut = true;
    // Taken after the cut has moved, so octets given up to keep a character whole are counted as
    // left out.
    pane.More = total - shown;
    pane.Text += MoreLine(pane.More, "octets");
    return pane;
}

TPaneText InfoPaneText(std::string_view description, std::size_t octets) {
    TPaneText pane;
    if (description.size() <= octets) {
        pane.Text = AddInfoText(description);
        return pane;
    }
    std::size_t cut = CharacterBoundary(description, octets);
    // Otherwise the shown part would end in a bare backslash and the rest begin with a stray "n".
    // description[cut] exists, since the cut is below the size here.
    if (cut > 0 && description[cut - 1] == '\\' && description[cut] == 'n') --cut;
    pane.Text = AddInfoText(description.substr(0, cut));
    uint64_t more = 0;
    const std::string_view rest = description.substr(cut);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Counting only octets that start a character gives characters. A backslash-n pair counts
        // once, as it becomes one line break: the pair followed by a euro sign is 5 octets but 2
        // characters.
        if (IsContinuation(rest[i])) continue;
        ++more;
        if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') ++i;
    }
    pane.Cut = true;
    pane.More = more;
    pane.Text += MoreLine(more, "characters");
    return pane;
}

std::string CellTextStart(std::string_view text, std::size_t octets) {
    if (text.size() <= octets) return std::string(text);
    // The limit applies to the text alone; the ellipsis adds three octets beyond it.
    return std::string(text.substr(0, CharacterBoundary(text, octets))) + Ellipsis;
}
