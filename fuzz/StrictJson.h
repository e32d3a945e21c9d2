// A strict reader of JSON text (RFC 8259) for the fuzzers: one value and blanks around it,
// UTF-8 in its shortest forms without surrogates, the eight escapes with surrogates only in
// pairs, numbers without leading zeros, and no member name twice in one object. Containers
// are read with an explicit stack, so any depth is read without recursion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace StrictJson {

enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };

// One value of a parsed text; containers list their values by index into the values.
struct Value {
    Kind Type = Kind::Null;
    bool Integer = false; // a number of at most 19 digits and nothing else, which Int holds
    uint64_t Int = 0;
    std::string Text; // a string's characters, decoded
    std::vector<std::pair<std::string, size_t>> Members;
    std::vector<size_t> Items;
};

// Parses the whole text; on true, values[0] is the top value.
bool Parse(std::string_view text, std::vector<Value>& values);

} // namespace StrictJson
