/*
 * Answers single questions about a document element without keeping anything between calls. The
 * length accessors read a fresh TElementRecord each time, so asking several costs several reads;
 * name, value and child tests go straight to the node.
 */
#include "ResultElement.h"

namespace {

constexpr std::string_view DummyTagName = "dummy_tag_inserted_by_trelmark";

} // namespace

namespace ResultElement {

bool IsTextNode(pugi::xml_node node) {
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

int64_t LeadingNumber(std::string_view text) {
    return ElementRecord::LeadingNumber(text);
}

std::string_view GetDisplayName(pugi::xml_node element) {
    if (!element) return {};
    const std::string_view name = element.name();
    return name == DummyTagName ? std::string_view("NULL") : name;
}

std::string_view DisplayName(const TElementRecord& record) {
    return GetDisplayName(record.Element());
}

std::string_view GetPosText(pugi::xml_node element) {
    return ElementRecord::PosTextOf(element);
}

bool HasLenPos(pugi::xml_node element) {
    return TElementRecord::Read(element).HasLenPos();
}

int32_t GetDataLength(pugi::xml_node element) {
    return TElementRecord::Read(element).DataLength32();
}

int64_t GetDataLength64(pugi::xml_node element) {
    return TElementRecord::Read(element).DataLength();
}

int32_t GetHeaderLength(pugi::xml_node element) {
    return TElementRecord::Read(element).HeaderLength();
}

int32_t GetLengthFieldLength(pugi::xml_node element) {
    return TElementRecord::Read(element).LengthFieldLength();
}

// With pos 12.0, lenpos 13, datpos 15 and datlen 200, the parts are 1, 2 and 200, giving 203.
int32_t GetTotalLength(pugi::xml_node element) {
    return TElementRecord::Read(element).TotalLength();
}

std::string_view GetDescription(pugi::xml_node element) {
    return ElementRecord::DescriptionOf(element);
}

std::string_view GetValueText(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    // An absent or childless element yields a null first child, whose type is not text, so it gets
    // the blank too.
    return IsTextNode(first) ? std::string_view(first.value()) : std::string_view(" ");
}

bool FirstChildIsText(pugi::xml_node element) {
    return IsTextNode(element.first_child());
}

// Only the first child decides. An element without children is neither constructed nor text: this
// and FirstChildIsText both return false.
bool IsConstructed(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    return first && !IsTextNode(first);
}

} // namespace ResultElement
