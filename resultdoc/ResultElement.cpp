#include "ResultElement.h"

#include "GenRout.h"

#include <charconv>
#include <system_error>

namespace {

constexpr std::string_view DummyTagName = "dummy_tag_inserted_by_trelmark";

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

std::string_view PosIntegerPart(std::string_view pos) {
    const size_t point = pos.find('.');
    return point == std::string_view::npos ? std::string_view() : pos.substr(0, point);
}

// Differences and sums wrap to 32 bits, as the row's lengths travel as such.
int32_t Wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

} // namespace

namespace ResultElement {

bool IsTextNode(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

int32_t IntAttribute(pugi::xml_node element, const char* name) {
    const std::string_view text = element.attribute(name).value();
    int32_t value = 0;
    if (!GenRout::IsIntegerString(text) || !ToInt32(text, value)) return 0;
    return value;
}

int64_t LeadingNumber(std::string_view text) {
    int64_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return -1;
    return value;
}

int64_t LeadingNumberAttribute(pugi::xml_node element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? LeadingNumber(attribute.value()) : -1;
}

bool PosOffset(std::string_view pos, int32_t& offset) {
    return pos.find('.') != std::string_view::npos && ToInt32(PosIntegerPart(pos), offset);
}

std::string_view GetDisplayName(pugi::xml_node element) {
    if (!element) return {};
    const std::string_view name = element.name();
    return name == DummyTagName ? std::string_view("NULL") : name;
}

std::string_view GetPosText(pugi::xml_node element) {
    return element.attribute("pos").value();
}

bool HasLenPos(pugi::xml_node element) {
    return static_cast<bool>(element.attribute("lenpos"));
}

int32_t GetDataLength(pugi::xml_node element) {
    return IntAttribute(element, "datlen");
}

int64_t GetDataLength64(pugi::xml_node element) {
    const std::string_view text = element.attribute("datlen").value();
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return 0;
    return value;
}

int32_t GetHeaderLength(pugi::xml_node element) {
    const std::string_view posPart = PosIntegerPart(GetPosText(element));
    int32_t pos = 0;
    if (!GenRout::IsIntegerString(posPart) || !ToInt32(posPart, pos)) return 0;
    return Wrap32(int64_t{IntAttribute(element, "lenpos")} - pos);
}

int32_t GetLengthFieldLength(pugi::xml_node element) {
    return Wrap32(int64_t{IntAttribute(element, "datpos")} - IntAttribute(element, "lenpos"));
}

int32_t GetTotalLength(pugi::xml_node element) {
    if (!element) return 0;
    return Wrap32(int64_t{GetHeaderLength(element)} + GetLengthFieldLength(element) +
                  GetDataLength(element));
}

std::string_view GetDescription(pugi::xml_node element) {
    const std::string_view dr = element.attribute("dr").value();
    return dr.empty() ? std::string_view(" ") : dr;
}

std::string_view GetValueText(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    return IsTextNode(first) ? std::string_view(first.value()) : std::string_view(" ");
}

bool FirstChildIsText(pugi::xml_node element) {
    return IsTextNode(element.first_child());
}

bool IsConstructed(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    return first && !IsTextNode(first);
}

} // namespace ResultElement
