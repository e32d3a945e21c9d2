#include "DecimalReference.h"

#include "GenRout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

std::string SignedDecimalByLongDivision(std::string_view hexDigits) {
    // Width in bits: at least 32 (up to 8 digits the value is a 32-bit one), else 4 per digit.
    const size_t digits = hexDigits.size();
    const size_t widthBits = std::max<size_t>(32, digits * 4);
    const size_t limbCount = (widthBits + 31) / 32;
    std::vector<uint32_t> limbs(limbCount, 0); // little-endian 32-bit limbs

    for (size_t i = 0; i < digits; ++i) {
        const size_t bit = (digits - 1 - i) * 4; // position of this digit's lowest bit
        limbs[bit / 32] |= uint32_t(GenRout::OctetFromDigits('0', hexDigits[i])) << (bit % 32);
    }

    const size_t topBit = widthBits - 1;
    const bool negative = (limbs[topBit / 32] >> (topBit % 32)) & 1u;
    if (negative) {
        // Magnitude = two's complement within the width: invert, add one, mask the top limb.
        uint64_t carry = 1;
        for (uint32_t& limb : limbs) {
            const uint64_t v = static_cast<uint64_t>(static_cast<uint32_t>(~limb)) + carry;
            limb = static_cast<uint32_t>(v);
            carry = v >> 32;
        }
        const size_t topBits = widthBits % 32;
        if (topBits != 0) limbs.back() &= (uint32_t(1) << topBits) - 1;
    }

    // Repeated division by 10^9, collecting 9-digit chunks from the low end.
    std::vector<uint32_t> chunks;
    size_t used = limbs.size();
    while (used > 0 && limbs[used - 1] == 0)
        --used;
    while (used > 0) {
        uint64_t rem = 0;
        for (size_t k = used; k-- > 0;) {
            const uint64_t cur = (rem << 32) | limbs[k];
            limbs[k] = static_cast<uint32_t>(cur / 1000000000u);
            rem = cur % 1000000000u;
        }
        chunks.push_back(static_cast<uint32_t>(rem));
        while (used > 0 && limbs[used - 1] == 0)
            --used;
    }

    std::string out;
    if (chunks.empty()) return "0";
    if (negative) out.push_back('-');
    out += std::to_string(chunks.back());
    for (size_t k = chunks.size() - 1; k-- > 0;) {
        const std::string part = std::to_string(chunks[k]);
        out.append(9 - part.size(), '0');
        out += part;
    }
    return out;
}
