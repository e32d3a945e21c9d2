/*
 * Turns the hex content of an object identifier into dotted text and finds its name in a
 * process-wide table. LookupObjectIdName fetches the table, has ObjectIdDotted convert the content
 * and passes the text to the table. The conversion gathers seven bits per octet in a GMP integer,
 * so arcs may be of any size. The table pointer is atomic and not owned here.
 */
#include "OidNames.h"

#include "Asn1Ber.h"

#include <atomic>
#include <gmp.h>
#include <memory>

namespace Asn1Ber {

namespace {
std::atomic<const OidNames*> installedTable{nullptr};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Hex digits, blanks between octets allowed, to octets; false on anything else or an odd count.
bool HexToOctets(std::string_view hex, std::string& octets) {
    // Holds the first digit of a pair until the second arrives; -1 means none is waiting, so a
    // digit left at the end makes the count odd.
    int high = -1;
    for (char c : hex) {
        if (c == ' ') continue;
        const int d = HexDigit(c);
        if (d < 0) return false;
        if (high < 0) {
            high = d;
        } else {
            octets += static_cast<char>(high * 16 + d);
            high = -1;
        }
    }
    return high < 0;
}

// One sub-identifier of any size, built seven bits at a time.
class BigArc {
public:
    BigArc() { mpz_init(value_); }
    ~BigArc() { mpz_clear(value_); }
    // A copy would clear the same GMP memory twice.
    BigArc(const BigArc&) = delete;
    BigArc& operator=(const BigArc&) = delete;

    void Append7(unsigned bits) {
        mpz_mul_2exp(value_, value_, 7);
        mpz_add_ui(value_, value_, bits);
    }
    // The first sub-identifier holds two arcs: returns the first ("0", "1" or "2") and keeps
    // the second.
    char SplitFirst() {
        // Below 40 the first arc is 0, below 80 it is 1, and anything larger belongs to 2: 42
        // splits into 1 and 2, 85 into 2 and 5.
        const unsigned top =
            mpz_cmp_ui(value_, 40) < 0 ? 0u : (mpz_cmp_ui(value_, 80) < 0 ? 1u : 2u);
        mpz_sub_ui(value_, value_, 40ul * top);
        return static_cast<char>('0' + top);
    }
    std::string TakeDecimal() {
        // mpz_sizeinbase may be one too high and leaves out sign and NUL, so the text is cut to
        // its real length afterwards.
        std::string text(mpz_sizeinbase(value_, 10) + 2, '\0');
        mpz_get_str(text.data(), 10, value_);
        text.resize(std::char_traits<char>::length(text.c_str()));
        // Back to zero for the next arc.
        mpz_set_ui(value_, 0);
        return text;
    }

private:
    mpz_t value_;
};
} // namespace

const OidNames* InstalledOidNames() {
    return installedTable.load(std::memory_order_acquire);
}

void InstallOidNames(const OidNames* table) {
    // The release store pairs with the acquire load, so a thread that sees the pointer also sees
    // the table as it was filled before.
    installedTable.store(table, std::memory_order_release);
}

bool ObjectIdDotted(std::string_view hexData, std::string& dotted) {
    dotted.clear();
    std::string octets;
    // A set top bit says that more octets follow, so content ending on one is cut short.
    if (!HexToOctets(hexData, octets) || octets.empty() ||
        (static_cast<unsigned char>(octets.back()) & 0x80u) != 0)
        return false;
    BigArc arc;
    bool startOfArc = true, firstArc = true;
    for (char c : octets) {
        const unsigned octet = static_cast<unsigned char>(c);
        if (startOfArc && octet == 0x80u) {
            dotted.clear(); // a sub-identifier with a leading zero septet is not minimal
            return false;
        }
        // For "2A8648", 0x2A gives "1.2"; then 0x86 leaves 6 and 0x48 makes 6 * 128 + 72 = 840, so
        // the result is "1.2.840".
        arc.Append7(octet & 0x7Fu);
        startOfArc = (octet & 0x80u) == 0;
        if (!startOfArc) continue;
        if (firstArc) {
            dotted += arc.SplitFirst();
            firstArc = false;
        }
        dotted += '.';
        dotted += arc.TakeDecimal();
    }
    return true;
}

bool LookupObjectIdName(std::string_view hexData, OidName& name) {
    const OidNames* table = InstalledOidNames();
    if (!table) return false;
    std::string dotted;
    return ObjectIdDotted(hexData, dotted) && table->Lookup(dotted, name);
}

} // namespace Asn1Ber
