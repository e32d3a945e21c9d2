/*
 * Packs the position, length and tag facts of an XML element into a small record, and answers
 * questions about them from stored numbers and flag bits. Read finds the attributes in one walk,
 * scans the text of each number once, and keeps lenpos and datpos as 16-bit steps from the value
 * before them. The accessors rebuild the numbers from these, or go back to the element when a step
 * did not fit. The texts stay pointers into the pugixml document, so the document must outlive the
 * record. The free functions at the end give single answers straight from an element or a text,
 * without a record.
 */
#include "ElementRecord.h"

#include "Asn1Ber.h"

#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>

// With 8-octet pointers the fields fill 56 octets without padding: five of 8, two of 4 and four of
// 2. One more field of any size breaks this check.
static_assert(sizeof(TElementRecord) <= 56, "a row's record stays small");
static_assert(std::is_trivially_copyable_v<TElementRecord>);

namespace {

// A plain 32-bit integer conversion: an optional sign and decimal digits.
bool ToInt32(std::string_view text, int32_t& value) {
    // std::from_chars takes a minus sign but no plus, so the plus is removed here. The second test
    // refuses "+-5", which would otherwise convert to -5.
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] == '-') return false;
    }
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text has to be used up, so "12a" fails; value is left untouched on failure.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

// "12.0" gives "12"; a text without a point gives an empty view, which ToInt32 refuses.
std::string_view PosIntegerPart(std::string_view pos) {
    const size_t point = pos.find('.');
    return point == std::string_view::npos ? std::string_view() : pos.substr(0, point);
}

// Going through unsigned types keeps the low 32 bits: 2^32 + 5 becomes 5, and 2^31 becomes
// INT32_MIN.
int32_t Wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// One pass over a number's text, read as std::from_chars reads a 64-bit integer: an
// optional minus sign, then decimal digits. Loading a million rows reads four numbers
// each, so the text is scanned once for every answer a record keeps.
struct TNumberScan {
    // The number, when the text starts with one that fits 64 bits.
    bool Number = false;
    int64_t Value = -1;
    bool FitsInt32 = false;
    // The character after the number (NUL at the end of the text).
    char Stop = 0;
    int64_t Leading() const { return Number ? Value : -1; }
    // The whole text is the number: an integer of 32 bits, or of 64 bits.
    bool WholeInt32() const { return Number && Stop == 0 && FitsInt32; }
    // Unlike Leading, a failure here gives 0, and trailing characters count as failure: "12a" has
    // Leading 12 but Whole 0.
    int64_t Whole() const { return Number && Stop == 0 ? Value : 0; }
};

// The text must end with a NUL, as there is no length to stop at. "12.0" gives Value 12 and Stop
// '.', while an empty text gives Stop 0 with Number false, which is why the Whole tests check
// both.
TNumberScan ScanNumber(const char* text) {
    TNumberScan scan;
    const bool negative = *text == '-';
    const char* const digits = text + (negative ? 1 : 0);
    const char* p = digits;
    uint64_t magnitude = 0;
    bool overflow = false;
    // Eighteen digits cannot overflow; only longer numbers are checked.
    for (; p - digits < 18 && *p >= '0' && *p <= '9'; ++p)
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p - '0');
    // The loop runs on after an overflow, so that Stop is still the character behind the last
    // digit.
    for (; *p >= '0' && *p <= '9'; ++p) {
        const auto digit = static_cast<uint64_t>(*p - '0');
        overflow |= __builtin_mul_overflow(magnitude, uint64_t{10}, &magnitude) ||
                    __builtin_add_overflow(magnitude, digit, &magnitude);
    }
    scan.Stop = *p;
    // The negative range reaches one further: a magnitude of 2^63 is valid only with a minus sign.
    const uint64_t limit = negative ? uint64_t{1} << 63 : uint64_t{INT64_MAX};
    if (p == digits || overflow || magnitude > limit) return scan;
    scan.Number = true;
    // The negation is done in unsigned arithmetic, so a magnitude of 2^63 becomes INT64_MIN
    // without a signed overflow.
    scan.Value = negative ? static_cast<int64_t>(~magnitude + 1) : static_cast<int64_t>(magnitude);
    scan.FitsInt32 = scan.Value >= INT32_MIN && scan.Value <= INT32_MAX;
    return scan;
}

// b - a when it fits 16 bits.
bool ShortStep(int64_t a, int64_t b, int16_t& step) {
    int64_t difference = 0;
    // Two 64-bit values can lie further apart than 64 bits can tell, so the subtraction itself is
    // checked before the range.
    if (__builtin_sub_overflow(b, a, &difference)) return false;
    if (difference < INT16_MIN || difference > INT16_MAX) return false;
    step = static_cast<int16_t>(difference);
    return true;
}

// The attributes a record reads; a name given twice counts where it first stands, as
// pugixml's attribute lookup finds it.
struct TAttributes {
    pugi::xml_attribute Pos, LenPos, DatPos, DatLen, Dr;
};

// True when a NUL-terminated name is the literal; inlined, as a million rows compare five
// names each.
template <size_t N> bool IsName(const char* name, const char (&literal)[N]) {
    // N counts the literal's NUL, so "posx" does not match "pos". A shorter name differs at its
    // own NUL, and the loop reads no further.
    for (size_t i = 0; i < N; ++i)
        if (name[i] != literal[i]) return false;
    return true;
}

// The slot of an attribute name, told by its first characters before the whole name is
// compared.
pugi::xml_attribute* SlotOf(TAttributes& a, const char* name) {
    switch (name[0]) {
    case 'p':
        return IsName(name, "pos") ? &a.Pos : nullptr;
    case 'l':
        return IsName(name, "lenpos") ? &a.LenPos : nullptr;
    case 'd':
        if (name[1] == 'r') return name[2] == 0 ? &a.Dr : nullptr;
        if (IsName(name, "datpos")) return &a.DatPos;
        return IsName(name, "datlen") ? &a.DatLen : nullptr;
    default:
        return nullptr;
    }
}

// Slots not found stay null handles, whose value() is an empty string, so the caller can scan them
// without a test. The walk ends early once all five are found.
TAttributes FindAttributes(pugi::xml_node element) {
    TAttributes a;
    int missing = 5;
    for (pugi::xml_attribute at = element.first_attribute(); at && missing > 0;
         at = at.next_attribute()) {
        pugi::xml_attribute* slot = SlotOf(a, at.name());
        // Only an empty slot is filled, which lets the first of two equal names win.
        if (slot && !*slot) {
            *slot = at;
            --missing;
        }
    }
    return a;
}

// True when the name starts with the literal (without its NUL).
template <size_t N> bool StartsWith(const char* name, const char (&literal)[N]) {
    for (size_t i = 0; i + 1 < N; ++i)
        if (name[i] != literal[i]) return false;
    return true;
}

template <size_t N>
TTagClass Prefixed(const char* name, const char (&prefix)[N], TTagClass tagClass,
                   const char*& rest) {
    if (!StartsWith(name, prefix)) return TTagClass::Unknown;
    // N - 1 is the prefix length without its NUL: for "UNIVERSAL_" rest points at name + 10.
    // Without a match rest is not written.
    rest = name + N - 1;
    return tagClass;
}

// The class a name starts with, and where its form follows.
TTagClass TagClassOf(const char* name, const char*& rest) {
    switch (name[0]) {
    case 'U':
        return Prefixed(name, "UNIVERSAL_", TTagClass::Universal, rest);
    case 'A':
        return Prefixed(name, "APPLICATION_", TTagClass::Application, rest);
    case 'C':
        return Prefixed(name, "CONTEXT_", TTagClass::Context, rest);
    case 'P':
        return Prefixed(name, "PRIVATE_", TTagClass::Private, rest);
    default:
        return TTagClass::Unknown;
    }
}

int64_t LeadingOf(pugi::xml_attribute attribute) {
    return ScanNumber(attribute.value()).Leading();
}

} // namespace

// ---------------------------------------------------------------- reading

bool TElementRecord::HasLenPosAttribute(pugi::xml_node element) {
    for (pugi::xml_attribute at = element.first_attribute(); at; at = at.next_attribute())
        if (IsName(at.name(), "lenpos")) return true;
    return false;
}

TElementRecord TElementRecord::Read(pugi::xml_node element) {
    if (!element) return {};
    const TAttributes a = FindAttributes(element);
    TElementRecord r = ReadTexts(element, a.Dr);
    uint32_t flags = r.Flags_;

    const char* const pos = a.Pos.value();
    const size_t posSize = std::strlen(pos);
    r.Pos_ = pos;
    // A length of 65535 or more is stored as the marker itself, and PosText then measures the text
    // again.
    r.PosSize_ = posSize < Unmeasured16 ? static_cast<uint16_t>(posSize) : Unmeasured16;
    const TNumberScan offset = ScanNumber(pos);
    r.Offset_ = offset.Leading();
    // The point must follow the digits directly: "12.0" sets the flag, "12" does not.
    if (offset.Number && offset.FitsInt32 && offset.Stop == '.') flags |= FlagPosInt32;

    if (a.LenPos) flags |= FlagHasLenPos;
    const TNumberScan lenPos = ScanNumber(a.LenPos.value());
    const TNumberScan datPos = ScanNumber(a.DatPos.value());
    if (lenPos.WholeInt32()) flags |= FlagLenPosInt32;
    if (datPos.WholeInt32()) flags |= FlagDatPosInt32;
    // With pos 12.0, lenpos 13 and datpos 14 both steps are 1. A missing lenpos counts as -1, so
    // its step is -13 and LenPos gives -1 back. If either step leaves the 16-bit range, both
    // numbers are read from the element later.
    if (!ShortStep(r.Offset_, lenPos.Leading(), r.LenPosStep_) ||
        !ShortStep(lenPos.Leading(), datPos.Leading(), r.DatPosStep_))
        flags |= FlagWide;

    const TNumberScan datlen = ScanNumber(a.DatLen.value());
    r.DataLength_ = datlen.Whole();
    if (datlen.WholeInt32()) flags |= FlagDatLenInt32;

    const char* rest = nullptr;
    const TTagClass tagClass = TagClassOf(element.name(), rest);
    // The class test comes first because rest is still null for an unknown class.
    if (tagClass != TTagClass::Unknown && StartsWith(rest, "CONSTRUCTED_"))
        flags |= FlagTagConstructed;
    // ReadTexts has already put Unknown (4) into the class bits. They must be cleared first, or
    // Context (2) would end up as 6.
    flags = (flags & ~(uint32_t{7} << ClassShift)) | static_cast<uint32_t>(tagClass) << ClassShift;
    r.Flags_ = static_cast<uint16_t>(flags);
    return r;
}

TElementRecord TElementRecord::ReadTexts(pugi::xml_node element, pugi::xml_attribute description) {
    TElementRecord r;
    r.Element_ = element;
    uint32_t flags = static_cast<uint32_t>(TTagClass::Unknown) << ClassShift;
    const std::string_view dr = description.value();
    // An empty dr leaves the defaults, one blank of size 1, in place.
    if (!dr.empty()) {
        r.Description_ = dr.data();
        r.DescriptionSize_ =
            dr.size() < Unmeasured32 ? static_cast<uint32_t>(dr.size()) : Unmeasured32;
    }
    const pugi::xml_node first = element.first_child();
    if (ElementRecord::IsTextNode(first)) {
        flags |= FlagFirstChildText;
        const size_t size = std::strlen(first.value());
        r.ValueSize_ = size < Unmeasured32 ? static_cast<uint32_t>(size) : Unmeasured32;
    } else if (first) {
        // An element without children gets neither of the two flags.
        flags |= FlagConstructed;
    }
    r.Flags_ = static_cast<uint16_t>(flags);
    return r;
}

// ---------------------------------------------------------------- accessors

std::string_view TElementRecord::PosText() const {
    return PosSize_ == Unmeasured16 ? std::string_view(Pos_) : std::string_view(Pos_, PosSize_);
}

int64_t TElementRecord::WideNumber(const char* name) const {
    return LeadingOf(Element_.attribute(name));
}

int64_t TElementRecord::LenPos() const {
    return (Flags_ & FlagWide) ? WideNumber("lenpos") : Offset_ + LenPosStep_;
}

int64_t TElementRecord::DatPos() const {
    return (Flags_ & FlagWide) ? WideNumber("datpos") : Offset_ + LenPosStep_ + DatPosStep_;
}

int32_t TElementRecord::DataLength32() const {
    return (Flags_ & FlagDatLenInt32) ? static_cast<int32_t>(DataLength_) : 0;
}

int32_t TElementRecord::HeaderLength() const {
    if (!(Flags_ & FlagPosInt32)) return 0;
    // An unreadable lenpos counts as 0, so pos 12.0 then gives -12 rather than 0; callers have to
    // expect negative lengths.
    const int64_t lenPos = (Flags_ & FlagLenPosInt32) ? LenPos() : 0;
    return Wrap32(lenPos - Offset_);
}

int32_t TElementRecord::LengthFieldLength() const {
    const int64_t lenPos = (Flags_ & FlagLenPosInt32) ? LenPos() : 0;
    return Wrap32(int64_t{DatPos32()} - lenPos);
}

int32_t TElementRecord::TotalLength() const {
    if (!Element_) return 0;
    // The sum is formed in 64 bits and wrapped once at the end, so it cannot overflow on the way.
    return Wrap32(int64_t{HeaderLength()} + LengthFieldLength() + DataLength32());
}

std::string_view TElementRecord::Description() const {
    return DescriptionSize_ == Unmeasured32 ? std::string_view(Description_)
                                            : std::string_view(Description_, DescriptionSize_);
}

std::string_view TElementRecord::ValueText() const {
    if (!FirstChildIsText()) return " ";
    // The text is fetched from the document again, but its size dates from the reading, so the
    // child's text must not change in between.
    const char* value = Element_.first_child().value();
    return ValueSize_ == Unmeasured32 ? std::string_view(value)
                                      : std::string_view(value, ValueSize_);
}

int32_t TElementRecord::TagNumber() const {
    if (TagClass() == TTagClass::Unknown) return -1;
    // The type follows the class and the form, and may hold underscores itself (UTC_TIME).
    const std::string_view name = Element_.name();
    // A known class guarantees this first underscore. In UNIVERSAL_PRIMITIVE_UTC_TIME the second
    // one ends the form, which leaves UTC_TIME whole.
    const size_t form = name.find('_');
    const size_t type = name.find('_', form + 1);
    if (type == std::string_view::npos) return -1;
    const std::string_view last = name.substr(type + 1);
    int32_t number = 0;
    const auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), number);
    // Digits to the end are the number itself, for any class; only universal tags go on to the
    // lookup by type name.
    if (ec == std::errc() && end == last.data() + last.size() && !last.empty()) return number;
    if (TagClass() != TTagClass::Universal) return -1;
    const int32_t universal = Asn1Ber::UniversalTagNumber(last);
    return universal > 0 ? universal : -1;
}

void TElementRecord::SetEncapsulated(bool encapsulated) {
    if (encapsulated)
        Flags_ = static_cast<uint16_t>(Flags_ | FlagEncapsulated);
    else
        Flags_ = static_cast<uint16_t>(Flags_ & ~FlagEncapsulated);
}

// ---------------------------------------------------------------- elements without rows

namespace ElementRecord {

// Works on a view that need not end with a NUL, which ScanNumber requires. "12.0" gives 12; a
// number beyond 64 bits gives -1.
int64_t LeadingNumber(std::string_view text) {
    int64_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return -1;
    return value;
}

bool PosOffset(std::string_view pos, int32_t& offset) {
    return pos.find('.') != std::string_view::npos && ToInt32(PosIntegerPart(pos), offset);
}

std::string_view PosTextOf(pugi::xml_node element) {
    return element.attribute("pos").value();
}

void ReadLengthPositions(pugi::xml_node element, int64_t& lenPos, int64_t& datPos) {
    lenPos = LeadingOf(element.attribute("lenpos"));
    datPos = LeadingOf(element.attribute("datpos"));
}

std::string_view DescriptionOf(pugi::xml_node element) {
    const std::string_view dr = element.attribute("dr").value();
    return dr.empty() ? std::string_view(" ") : dr;
}

int64_t DataLengthOf(pugi::xml_node element) {
    const int64_t length = ScanNumber(element.attribute("datlen").value()).Whole();
    return length < 0 ? 0 : length;
}

bool HasPosAttribute(pugi::xml_node element) {
    return static_cast<bool>(element.attribute("pos"));
}

// The attribute is appended without a check, and lookups find the first of two, so an element that
// already has a pos would keep its old value. A record read earlier does not see the new one.
void InheritPos(pugi::xml_node element, pugi::xml_node from) {
    element.append_attribute("pos").set_value(from.attribute("pos").value());
}

// A null node has the type node_null and so gives false, which lets ReadTexts pass a missing first
// child.
bool IsTextNode(pugi::xml_node node) {
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

} // namespace ElementRecord
