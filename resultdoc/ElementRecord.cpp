#include "ElementRecord.h"

#include "Asn1Ber.h"
#include "GenRout.h"

#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>

static_assert(sizeof(TElementRecord) <= 56, "a row's record stays small");
static_assert(std::is_trivially_copyable_v<TElementRecord>);

namespace {

// A plain 32-bit integer conversion: an optional sign and decimal digits.
bool ToInt32(std::string_view text, int32_t& value) {
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] == '-') return false;
    }
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

// Decimal digits with an optional minus sign that fit 32 bits.
bool IsInt32Text(std::string_view text) {
    int32_t value = 0;
    return GenRout::IsIntegerString(text) && ToInt32(text, value);
}

std::string_view PosIntegerPart(std::string_view pos) {
    const size_t point = pos.find('.');
    return point == std::string_view::npos ? std::string_view() : pos.substr(0, point);
}

int32_t Wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// The whole text as a 64-bit number of either sign; 0 when it is not one.
int64_t WholeNumber(std::string_view text) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

// b - a when it fits 16 bits.
bool ShortStep(int64_t a, int64_t b, int16_t& step) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(b, a, &difference)) return false;
    if (difference < INT16_MIN || difference > INT16_MAX) return false;
    step = static_cast<int16_t>(difference);
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix, std::string_view& rest) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    rest = text.substr(prefix.size());
    return true;
}

// The attributes a record reads; a name given twice counts where it first stands, as
// pugixml's attribute lookup finds it.
struct TAttributes {
    pugi::xml_attribute Pos, LenPos, DatPos, DatLen, Dr;
};

TAttributes FindAttributes(pugi::xml_node element) {
    TAttributes a;
    for (pugi::xml_attribute at = element.first_attribute(); at; at = at.next_attribute()) {
        const std::string_view name = at.name();
        pugi::xml_attribute* slot = nullptr;
        if (name == "pos")
            slot = &a.Pos;
        else if (name == "lenpos")
            slot = &a.LenPos;
        else if (name == "datpos")
            slot = &a.DatPos;
        else if (name == "datlen")
            slot = &a.DatLen;
        else if (name == "dr")
            slot = &a.Dr;
        if (slot && !*slot) *slot = at;
    }
    return a;
}

int64_t LeadingOf(pugi::xml_attribute attribute) {
    return attribute ? ElementRecord::LeadingNumber(attribute.value()) : -1;
}

} // namespace

// ---------------------------------------------------------------- reading

TElementRecord TElementRecord::Read(pugi::xml_node element) {
    TElementRecord r;
    if (!element) return r;
    r.Element_ = element;
    const TAttributes a = FindAttributes(element);
    uint32_t flags = 0;

    const std::string_view pos = a.Pos.value();
    r.Pos_ = pos.data();
    r.PosSize_ = pos.size() < Unmeasured16 ? static_cast<uint16_t>(pos.size()) : Unmeasured16;
    r.Offset_ = ElementRecord::LeadingNumber(pos);
    if (IsInt32Text(PosIntegerPart(pos))) flags |= FlagPosInt32;

    if (a.LenPos) flags |= FlagHasLenPos;
    if (IsInt32Text(a.LenPos.value())) flags |= FlagLenPosInt32;
    if (IsInt32Text(a.DatPos.value())) flags |= FlagDatPosInt32;
    const int64_t lenPos = LeadingOf(a.LenPos);
    const int64_t datPos = LeadingOf(a.DatPos);
    if (!ShortStep(r.Offset_, lenPos, r.LenPosStep_) || !ShortStep(lenPos, datPos, r.DatPosStep_))
        flags |= FlagWide;

    const std::string_view datlen = a.DatLen.value();
    r.DataLength_ = WholeNumber(datlen);
    if (IsInt32Text(datlen)) flags |= FlagDatLenInt32;

    const std::string_view dr = a.Dr.value();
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
        flags |= FlagConstructed;
    }

    const std::string_view name = element.name();
    std::string_view rest;
    TTagClass tagClass = TTagClass::Unknown;
    if (StartsWith(name, "UNIVERSAL_", rest))
        tagClass = TTagClass::Universal;
    else if (StartsWith(name, "APPLICATION_", rest))
        tagClass = TTagClass::Application;
    else if (StartsWith(name, "CONTEXT_", rest))
        tagClass = TTagClass::Context;
    else if (StartsWith(name, "PRIVATE_", rest))
        tagClass = TTagClass::Private;
    if (tagClass != TTagClass::Unknown && rest.starts_with("CONSTRUCTED_"))
        flags |= FlagTagConstructed;
    flags |= static_cast<uint32_t>(tagClass) << ClassShift;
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
    const int64_t lenPos = (Flags_ & FlagLenPosInt32) ? LenPos() : 0;
    return Wrap32(lenPos - Offset_);
}

int32_t TElementRecord::LengthFieldLength() const {
    const int64_t lenPos = (Flags_ & FlagLenPosInt32) ? LenPos() : 0;
    return Wrap32(int64_t{DatPos32()} - lenPos);
}

int32_t TElementRecord::TotalLength() const {
    if (!Element_) return 0;
    return Wrap32(int64_t{HeaderLength()} + LengthFieldLength() + DataLength32());
}

std::string_view TElementRecord::Description() const {
    return DescriptionSize_ == Unmeasured32 ? std::string_view(Description_)
                                            : std::string_view(Description_, DescriptionSize_);
}

std::string_view TElementRecord::ValueText() const {
    if (!FirstChildIsText()) return " ";
    const char* value = Element_.first_child().value();
    return ValueSize_ == Unmeasured32 ? std::string_view(value)
                                      : std::string_view(value, ValueSize_);
}

int32_t TElementRecord::TagNumber() const {
    if (TagClass() == TTagClass::Unknown) return -1;
    const std::string_view name = Element_.name();
    const std::string_view last = name.substr(name.rfind('_') + 1);
    int32_t number = 0;
    const auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), number);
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

bool HasPosAttribute(pugi::xml_node element) {
    return static_cast<bool>(element.attribute("pos"));
}

void InheritPos(pugi::xml_node element, pugi::xml_node from) {
    element.append_attribute("pos").set_value(from.attribute("pos").value());
}

bool IsTextNode(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

} // namespace ElementRecord
