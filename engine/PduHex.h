// TPduHex: the hex digits of one PDU, made once and shared by everything that
// shows or measures it.
//
// A copy shares the same immutable text, so the main window's hand-off, the
// result window, its tree, its hex grid and a compare window hold one PDU
// between them however many of them look at it. An empty holder reads as an
// empty text. Assigning a std::string makes a new shared text: the holder is
// the only owner of what it was given, so nobody can change it afterwards.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TPduHex {
public:
    TPduHex() = default;
    // Implicit on purpose: a std::string is a PDU of its own, held from now on.
    TPduHex(std::string hex) : Text_(std::make_shared<const std::string>(std::move(hex))) {}
    TPduHex(const char* hex) : TPduHex(std::string(hex)) {}

    const std::string& Text() const { return Text_ ? *Text_ : EmptyText(); }
    operator const std::string&() const { return Text(); }
    std::string_view View() const { return Text(); }
    size_t size() const { return Text().size(); }
    bool empty() const { return Text().empty(); }
    void clear() { Text_.reset(); }

    // True when both hold the very same text, not merely equal digits.
    bool SharesTextWith(const TPduHex& other) const { return Text_ && Text_ == other.Text_; }

    friend bool operator==(const TPduHex& a, const TPduHex& b) { return a.Text() == b.Text(); }
    friend bool operator==(const TPduHex& a, const std::string& b) { return a.Text() == b; }

private:
    static const std::string& EmptyText() {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> Text_;
};
