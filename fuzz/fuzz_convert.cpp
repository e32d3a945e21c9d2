// Converts any text as each value type; a number is always a well-formed decimal.
#include "ValueConvert.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int type = data[0] % 8; // 7 is no type at all
    const auto out = Asn1Ber::ConvertValue(text, type);
    if (text.empty() != !out.has_value()) std::abort();
    if (out && type == Asn1Ber::vtInteger && *out != "Error") {
        const std::string_view n = std::string_view(*out).substr((*out)[0] == '-' ? 1 : 0);
        if (n.empty() || (n.size() > 1 && n[0] == '0')) std::abort();
        for (char c : n)
            if (c < '0' || c > '9') std::abort();
    }
    return 0;
}
