// The tool's inputs: a file or standard input read whole up to a limit, the --max-input
// option, and the PDU in whichever form the input holds it. Each function that gives
// nothing has told why on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The most octets read from one input unless --max-input says otherwise: four times what
// the desktop program opens, and far beyond the benchmarks' inputs, while a pipe that
// never ends costs at most this much memory.
constexpr uint64_t DefaultMaxInput = uint64_t(256) << 20;

struct Input {
    std::string Name; // as shown in messages
    std::string Bytes;
};

// A size as the user gives it: digits, then optionally K, M or G (powers of 1024).
std::optional<uint64_t> ParseSize(std::string_view text);
// Takes "--max-input SIZE" or "--max-input=SIZE" at args[i]. False when args[i] is not
// that option; problem is set when its size is missing or not valid.
bool MaxInputOption(const std::vector<std::string>& args, size_t& i, uint64_t& limit,
                    std::string& problem);
// Whether --from names a form the tool reads: hex, der, pem or auto.
bool KnownForm(std::string_view form);
// Takes "NAME VALUE" or "NAME=VALUE" at args[i] into value. False when args[i] is neither
// (a NAME without a value after it included).
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string_view name,
               std::string& value);
// The whole input ("" or "-": standard input), at most maxBytes of it: an input that never
// ends (a device, a pipe) is given up once it holds more, instead of filling the memory.
std::optional<Input> ReadAll(const std::string& path, uint64_t maxBytes);
// The octets of a PEM input.
std::optional<std::string> PemOctets(const Input& in);
// The hex digits of an input in whichever form it is, after telling of a note.
std::optional<std::string> DetectedHex(const Input& in);
// The input's octets as clean hex digits in the form given (hex, der, pem, auto).
std::optional<std::string> CleanHexOf(const Input& in, const std::string& form);
