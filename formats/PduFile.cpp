#include "PduFile.h"

#include "GenRout.h"
#include "InputFormats.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Asn1Input {

namespace {

std::string Quoted(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted.append(1, '\'').append(name).append(1, '\'');
    return quoted;
}

// Octets from 0x80 up fail here, yet IsBinary does not count them either. A text with accented
// letters is therefore neither, and DetectPdu takes it only if its octets happen to form complete
// BER elements.
bool IsTextChar(unsigned char c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsText(std::string_view s) {
    for (char c : s)
        if (!IsTextChar(static_cast<unsigned char>(c))) return false;
    return true;
}

// Binary: it holds an octet that no text file holds, a control character other than the
// blanks. Letters beyond ASCII alone do not make a text binary.
bool IsBinary(std::string_view s) {
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 || u == 0x7F) && !IsBlank(c)) return true;
    }
    return false;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

// The hex digits of a text made of hex digits, blanks and ':' or ',' separators; nothing
// for any other text.
bool HexTextDigits(std::string_view text, std::string& digits) {
    // On a false result digits keeps what was gathered before the foreign character, so it has
    // meaning only when the result is true.
    digits.clear();
    for (char c : text) {
        if (IsHexDigit(c))
            digits += c;
        else if (!IsBlank(c) && c != ':' && c != ',')
            return false;
    }
    return true;
}

// Checks the alphabet only; group length and the place of '=' are left to DecodeBase64.
bool IsBase64Text(std::string_view text) {
    for (char c : text)
        if (!IsBase64Char(c) && !IsBlank(c)) return false;
    return true;
}

std::string_view NextLine(std::string_view text, size_t& at) {
    const size_t eol = text.find('\n', at);
    const size_t end = eol == std::string_view::npos ? text.size() : eol;
    std::string_view line = text.substr(at, end - at);
    at = end == text.size() ? end : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool StartsPemBlock(std::string_view line) {
    return line.starts_with("-----BEGIN ");
}

bool HasPemBlock(std::string_view text) {
    for (size_t at = 0; at < text.size();)
        if (StartsPemBlock(NextLine(text, at))) return true;
    return false;
}

// The first PEM block's octets; the note counts the blocks after it.
PduInput FirstPemBlock(std::string_view text, std::string_view name) {
    PduInput in;
    in.Form = PduForm::Pem;
    std::string body;
    bool inBlock = false, done = false;
    int laterBlocks = 0;
    for (size_t at = 0; at < text.size();) {
        const std::string_view line = NextLine(text, at);
        if (done) {
            laterBlocks += StartsPemBlock(line) ? 1 : 0;
        } else if (!inBlock) {
            inBlock = StartsPemBlock(line);
        } else if (line.starts_with("-----END ")) {
            done = true;
        } else {
            body += line;
        }
    }
    if (!done) {
        in.Problem = Quoted(name) + " is not valid PEM: its first block has no END line.";
        return in;
    }
    std::string problem;
    const auto octets = DecodeBase64(body, problem);
    if (!octets) {
        in.Problem = Quoted(name) + " is not valid PEM: " + problem + ".";
        return in;
    }
    if (octets->empty()) {
        in.Problem = Quoted(name) + " holds no data.";
        return in;
    }
    in.Hex = GenRout::OctetsToHex(*octets);
    if (laterBlocks > 0)
        in.Note = Quoted(name) + " holds " + std::to_string(laterBlocks + 1) +
                  " PEM blocks; only the first one was taken.";
    return in;
}

std::string_view WithoutByteOrderMark(std::string_view s) {
    if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
    return s;
}

std::string Neither(std::string_view name) {
    return Quoted(name) + " holds neither BER/DER data nor its hex, PEM or base64 text.";
}

std::string Incomplete(std::string_view name) {
    return Quoted(name) + " does not hold complete BER elements; it is decoded as far as it goes.";
}

// What a file system entry is that ReadPduFile does not open.
std::string KindOf(std::filesystem::file_type type) {
    using std::filesystem::file_type;
    switch (type) {
    case file_type::fifo:
        return "a named pipe";
    case file_type::socket:
        return "a socket";
    case file_type::block:
    case file_type::character:
        return "a device";
    default:
        return "a special file";
    }
}

// Reads an element's identifier and length octets at pos: how many there are, and the
// content length unless it is indefinite. False when they run past the end or are malformed.
struct Header {
    size_t Size = 0;
    // Stays 0 for an indefinite length; otherwise fits in 32 bits, as ReadHeader accepts at most
    // four length octets.
    uint64_t Length = 0;
    bool Indefinite = false;
};

// For 30 82 01 0A the identifier is one octet, 0x82 announces two length octets, and the result is
// Size 4 and Length 266. On false, h may be partly filled and must not be used.
bool ReadHeader(std::string_view o, size_t pos, Header& h) {
    size_t p = pos;
    const auto at = [&o](size_t i) { return static_cast<uint8_t>(o[i]); };
    if (p >= o.size()) return false;
    const uint8_t id = at(p++);
    const bool constructed = (id & 0x20) != 0;
    if ((id & 0x1F) == 0x1F) {
        int subsequent = 0;
        do {
            // The bound is tested before each read, and a tag number may take at most five octets
            // after the first, so a long run of octets with the top bit set ends here.
            if (p >= o.size() || ++subsequent > 5) return false;
        } while ((at(p++) & 0x80) != 0);
    }
    if (p >= o.size()) return false;
    const uint8_t first = at(p++);
    h.Indefinite = first == 0x80;
    h.Length = first & 0x7F;
    // An indefinite length needs a constructed element, since its end is found by reading the
    // elements inside.
    if (h.Indefinite && !constructed) return false;
    if ((first & 0x80) != 0 && !h.Indefinite) {
        const size_t count = first & 0x7F;
        // p never exceeds the size here, so the subtraction cannot wrap around.
        if (count > 4 || o.size() - p < count) return false;
        h.Length = 0;
        for (size_t i = 0; i < count; ++i)
            h.Length = h.Length << 8 | at(p++);
    }
    h.Size = p - pos;
    return true;
}

} // namespace

// Definite elements are stepped over whole; inside an indefinite one, its elements are
// read one by one until its end-of-contents octets.
bool IsBerElements(std::string_view o) {
    // Nesting is a plain counter, so deep input uses no call stack. For 30 80 02 01 05 00 00 the
    // header moves pos to 2 and opens one level, the integer moves it to 5, and the two zero
    // octets close the level at 7: true.
    size_t pos = 0, openIndefinite = 0;
    if (o.empty()) return false;
    while (pos < o.size()) {
        const bool endOfContents = o.size() - pos >= 2 && o[pos] == 0 && o[pos + 1] == 0;
        if (openIndefinite > 0 && endOfContents) {
            pos += 2;
            --openIndefinite;
            continue;
        }
        if (openIndefinite == 0 && o[pos] == 0) return false;
        Header h;
        if (!ReadHeader(o, pos, h)) return false;
        pos += h.Size;
        if (h.Indefinite) {
            ++openIndefinite;
            continue;
        }
        // Comparing with what is left, rather than adding Length to pos, avoids overflow and keeps
        // pos within the input.
        if (h.Length > o.size() - pos) return false;
        pos += size_t(h.Length);
    }
    return openIndefinite == 0;
}

PduInput DetectPdu(std::string_view content, std::string_view name) {
    PduInput in;
    const std::string_view text = WithoutByteOrderMark(content);
    if (IsText(text)) {
        if (HasPemBlock(text)) return FirstPemBlock(text, name);
        std::string digits;
        if (HexTextDigits(text, digits)) {
            if (digits.empty()) {
                in.Problem = Quoted(name) + " holds no data.";
                return in;
            }
            in.Form = PduForm::HexText;
            in.Hex = std::move(digits);
            in.Text = text;
            return in;
        }
        std::string problem;
        if (IsBase64Text(text)) {
            const auto octets = DecodeBase64(text, problem);
            if (octets && IsBerElements(*octets)) {
                in.Form = PduForm::Base64;
                in.Hex = GenRout::OctetsToHex(*octets);
                return in;
            }
        }
    }
    const bool complete = IsBerElements(content);
    // The text around PEM blocks may be in any encoding (a subject in UTF-8 or Latin-1
    // above the BEGIN line). Binary content with such a line is PEM only when its first
    // block reads, so that a damaged binary file is still decoded as far as it goes.
    if (!complete && HasPemBlock(text)) {
        PduInput pem = FirstPemBlock(text, name);
        if (pem.Ok() || !IsBinary(content)) return pem;
    }
    // A damaged or cut binary file still shows what it holds up to where the decoder stops.
    if (!complete && !IsBinary(content)) {
        in.Problem = Neither(name);
        return in;
    }
    in.Form = PduForm::Binary;
    in.Hex = GenRout::OctetsToHex(content);
    if (!complete) in.Note = Incomplete(name);
    return in;
}

PduInput ReadPduFile(const std::string& path, uint64_t maxBytes) {
    namespace fs = std::filesystem;
    PduInput in;
    const std::string name = fs::path(path).filename().string();
    std::error_code ec;
    // The status follows symbolic links, so a link to a regular file is read like the file itself.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        in.Problem = Quoted(name) + " does not exist.";
        return in;
    }
    if (fs::is_directory(status)) {
        in.Problem = Quoted(name) + " is a folder, not a file.";
        return in;
    }
    // Opening a pipe waits for a writer, and a device may never end.
    if (!fs::is_regular_file(status)) {
        in.Problem = Quoted(name) + " is " + KindOf(status.type()) + ", not a regular file.";
        return in;
    }
    const uintmax_t size = fs::file_size(path, ec);
    // If the size cannot be had, reading goes on, and the limit in the loop below still holds.
    if (!ec && size > maxBytes) {
        char text[160];
        std::snprintf(text, sizeof text, " is too large to open (%.1f MB; at most %.1f MB).",
                      double(size) / (1024 * 1024), double(maxBytes) / (1024 * 1024));
        in.Problem = Quoted(name) + text;
        return in;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        in.Problem = "Cannot read " + Quoted(name) + ": " + std::strerror(errno) + ".";
        return in;
    }
    std::string content;
    char buffer[1 << 16];
    size_t got;
    // The limit is tested again because the file may grow after its size was taken. Content can
    // pass maxBytes by at most one buffer, which is enough to tell a file that is too large from
    // one of exactly maxBytes.
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && content.size() <= maxBytes)
        content.append(buffer, got);
    const bool failed = std::ferror(f) != 0;
    // Saved before fclose, which may change errno.
    const int error = errno;
    std::fclose(f);
    if (failed) {
        in.Problem = "Cannot read " + Quoted(name) + ": " + std::strerror(error) + ".";
    } else if (content.size() > maxBytes) {
        in.Problem = Quoted(name) + " is too large to open.";
    } else if (content.empty()) {
        in.Problem = Quoted(name) + " is empty.";
    } else {
        in = DetectPdu(content, name);
    }
    return in;
}

std::string HexLines(std::string_view hex, size_t digitsPerLine) {
    std::string lines;
    // A step of 0 would divide by zero below and keep the loop from advancing.
    if (digitsPerLine == 0) digitsPerLine = 32;
    lines.reserve(hex.size() + hex.size() / digitsPerLine + 1);
    for (size_t at = 0; at < hex.size(); at += digitsPerLine) {
        // Line feeds stand between lines only: 70 digits give lines of 32, 32 and 6 with none at
        // the end.
        if (at > 0) lines += '\n';
        lines += hex.substr(at, digitsPerLine);
    }
    return lines;
}

std::string MemoText(const PduInput& in) {
    // A PduInput without a PDU has empty Hex and so gives an empty text.
    return in.Form == PduForm::HexText ? in.Text : HexLines(in.Hex);
}

} // namespace Asn1Input
