// Decodes any bytes as a PDU into JSON, with and without the elements of BER inside
// contents, and checks the text: strict JSON (RFC 8259, UTF-8, no duplicate member), the
// same text from the octets and from their hex digits, its length within a constant times
// the input, the elements and offsets of the result document's element lines, and the same
// contents opened as the result window's rows open.
#include "Asn1Ber.h"
#include "DerCheck.h"
#include "ResultTree.h"
#include "StrictJson.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define Require(condition) Check((condition), __LINE__)

namespace {

using StrictJson::Kind;
using StrictJson::Value;

void Check(bool condition, int line) {
    if (condition) return;
    std::fprintf(stderr, "check failed: fuzz_json.cpp:%d\n", line);
    std::abort();
}

// ------------------------------------------------------------ element objects

const Value* Member(const std::vector<Value>& dom, const Value& object, std::string_view key) {
    for (const auto& [name, at] : object.Members)
        if (name == key) return &dom[at];
    return nullptr;
}

uint64_t IntMember(const std::vector<Value>& dom, const Value& object, std::string_view key) {
    const Value* v = Member(dom, object, key);
    Require(v != nullptr && v->Type == Kind::Number && v->Integer);
    return v->Int;
}

const std::string& TextMember(const std::vector<Value>& dom, const Value& object,
                              std::string_view key) {
    const Value* v = Member(dom, object, key);
    Require(v != nullptr && v->Type == Kind::String);
    return v->Text;
}

// The element objects in the order of their identifier octets; with inner on, those of
// BER inside contents come after their holder, as the result window's rows do.
std::vector<const Value*> ElementsInOrder(const std::vector<Value>& dom, bool inner) {
    const Value* elements = Member(dom, dom[0], "elements");
    Require(elements != nullptr && elements->Type == Kind::Array);
    std::vector<const Value*> out;
    std::vector<const Value*> stack;
    for (size_t i = elements->Items.size(); i-- > 0;)
        stack.push_back(&dom[elements->Items[i]]);
    while (!stack.empty()) {
        const Value* e = stack.back();
        stack.pop_back();
        Require(e->Type == Kind::Object);
        out.push_back(e);
        const Value* children = Member(dom, *e, "children");
        const Value* held = inner ? Member(dom, *e, "encapsulated") : nullptr;
        for (const Value* list : {children, held}) {
            if (list == nullptr) continue;
            Require(list->Type == Kind::Array);
            for (size_t i = list->Items.size(); i-- > 0;)
                stack.push_back(&dom[list->Items[i]]);
        }
    }
    return out;
}

// ------------------------------------------------------------ against the document

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int64_t Leading(std::string_view text) {
    int64_t value = 0;
    size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10 + (text[i] - '0');
    Require(i > 0);
    return value;
}

bool IsTextNode(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The document's element lines in document order, without the statistics block.
std::vector<pugi::xml_node> DocumentElements(const pugi::xml_document& doc) {
    std::vector<pugi::xml_node> out;
    std::vector<pugi::xml_node> stack;
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node c = root.last_child(); c; c = c.previous_sibling())
        if (std::string_view(c.name()) != "TRELMARK_INFORMATION") stack.push_back(c);
    while (!stack.empty()) {
        const pugi::xml_node e = stack.back();
        stack.pop_back();
        if (e.type() != pugi::node_element) continue;
        out.push_back(e);
        if (IsTextNode(e.first_child())) continue;
        for (pugi::xml_node c = e.last_child(); c; c = c.previous_sibling())
            stack.push_back(c);
    }
    return out;
}

size_t ElementChildCount(pugi::xml_node e) {
    size_t n = 0;
    for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
        n += c.type() == pugi::node_element;
    return n;
}

// Every element of the JSON is an element line of the document with the same name,
// offsets, length and content; a holder of BER gives its elements instead of its content.
void CheckAgainstDocument(const std::vector<Value>& dom, const pugi::xml_document& doc) {
    const std::vector<const Value*> elements = ElementsInOrder(dom, false);
    const std::vector<pugi::xml_node> lines = DocumentElements(doc);
    Require(elements.size() == lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const Value& e = *elements[i];
        const pugi::xml_node x = lines[i];
        Require(TextMember(dom, e, "name") == x.name());
        Require(int64_t(IntMember(dom, e, "identifierOffset")) ==
                Leading(x.attribute("pos").value()));
        Require(int64_t(IntMember(dom, e, "lengthOffset")) ==
                Leading(x.attribute("lenpos").value()));
        Require(int64_t(IntMember(dom, e, "contentOffset")) ==
                Leading(x.attribute("datpos").value()));
        Require(int64_t(IntMember(dom, e, "contentLength")) ==
                Leading(x.attribute("datlen").value()));
        const Value* children = Member(dom, e, "children");
        const bool constructed = TextMember(dom, e, "form") == "CONSTRUCTED";
        Require(constructed == (children != nullptr));
        if (constructed) {
            Require(children->Items.size() == ElementChildCount(x));
            continue;
        }
        const Value* hex = Member(dom, e, "valueHex");
        const Value* held = Member(dom, e, "encapsulated");
        Require((hex == nullptr) == (held != nullptr));
        Require((hex == nullptr) == (Member(dom, e, "valueText") == nullptr));
        if (hex != nullptr) Require(hex->Text == x.child_value());
    }
    const pugi::xml_node stats =
        doc.document_element().child("TRELMARK_INFORMATION").child("DECODER_STATISTICS");
    const Value* s = Member(dom, dom[0], "statistics");
    Require(s != nullptr && s->Type == Kind::Object);
    Require(int64_t(IntMember(dom, *s, "inputDataLength")) ==
            Leading(stats.child_value("INPUT_DATA_LENGTH")));
    Require(int64_t(IntMember(dom, *s, "analyzedDataLength")) ==
            Leading(stats.child_value("ANALYZED_DATA_LENGTH")));
}

// The result window's rows, BER inside contents included, are the JSON's elements in the
// same order, and the same rows open their content.
void CheckAgainstRows(const std::vector<Value>& dom, const std::string& document,
                      const std::string& hex) {
    // Each row that opens a content decodes it into a document of its own, so a deep chain
    // of contents each holding the next costs the square of its length: such inputs are
    // left to the tests, to keep the runs quick.
    const std::vector<const Value*> elements = ElementsInOrder(dom, true);
    uint64_t held = 0;
    for (const Value* e : elements)
        if (Member(dom, *e, "encapsulated") != nullptr) held += IntMember(dom, *e, "contentLength");
    if (held > 16384) return;
    TResultTree tree;
    tree.SetPduHex(hex);
    Require(tree.LoadText(document, TResultTreeOptions()) == TLoadStatus::Ok);
    Require(tree.BuildAllSubtrees() == TLoadStatus::Ok);
    // A chain of contents each holding the next is opened only as far as the room goes.
    if (tree.EncapsulationRoomUsedUp()) return;
    size_t i = 0;
    for (int32_t n = tree.TopCount() > 0 ? 0 : -1; n >= 0; n = tree.NextNode(n), ++i) {
        Require(i < elements.size());
        const Value& e = *elements[i];
        Require(TextMember(dom, e, "name") == ResultElement::GetDisplayName(tree.Row(n).Element));
        Require(int64_t(IntMember(dom, e, "identifierOffset")) == tree.Row(n).BytePos);
        Require(tree.Encapsulates(n) == (Member(dom, e, "encapsulated") != nullptr));
    }
    Require(i == elements.size());
}

// The elements' "derIssues", in the order of their identifier octets, are the texts the DER
// check gives their records (end-of-contents records have no element), and the statistics
// count the elements that have them. The BER inside contents is checked apart.
void CheckDerIssues(const std::vector<Value>& dom, const std::string& hex, bool inner) {
    const std::vector<const Value*> elements = ElementsInOrder(dom, inner);
    uint64_t flagged = 0;
    for (const Value* e : elements)
        flagged += Member(dom, *e, "derIssues") != nullptr;
    const Value* s = Member(dom, dom[0], "statistics");
    const Value* count = Member(dom, *s, "nonDerElements");
    Require(flagged == 0 ? count == nullptr : IntMember(dom, *s, "nonDerElements") == flagged);
    if (inner) return;
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex);
    const std::vector<Asn1Ber::DerFlags> flags = Asn1Ber::CheckDer(scan.List, scan.Text);
    size_t i = 0;
    for (size_t r = 0; r < scan.List.size(); ++r) {
        if (scan.List[r].IsEndOfContents()) continue;
        Require(i < elements.size());
        const Value* issues = Member(dom, *elements[i++], "derIssues");
        const std::vector<const char*> texts = Asn1Ber::DerProblemTexts(flags[r]);
        Require((issues == nullptr) == texts.empty());
        if (issues == nullptr) continue;
        Require(issues->Type == Kind::Array && issues->Items.size() == texts.size());
        for (size_t t = 0; t < texts.size(); ++t)
            Require(dom[issues->Items[t]].Text == texts[t]);
    }
    Require(i == elements.size());
}

std::string Json(std::string_view octets, bool hex, bool encapsulated) {
    std::string text;
    const Asn1Ber::DocumentSink sink = [&text](std::string_view part) { text += part; };
    bool ok = false;
    if (hex)
        ok = encapsulated ? Asn1Ber::DecodeAsn1BerJsonEncapsulated(octets, sink)
                          : Asn1Ber::DecodeAsn1BerJson(octets, sink);
    else
        ok = encapsulated ? Asn1Ber::DecodeAsn1BerOctetsJsonEncapsulated(octets, sink)
                          : Asn1Ber::DecodeAsn1BerOctetsJson(octets, sink);
    Require(ok);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view octets(reinterpret_cast<const char*>(data), size);
    std::string hex;
    for (size_t i = 0; i < size; ++i) {
        hex += "0123456789ABCDEF"[data[i] >> 4];
        hex += "0123456789ABCDEF"[data[i] & 15];
    }
    std::string document;
    Require(Asn1Ber::DecodeAsn1Ber(hex, document));
    pugi::xml_document doc;
    Require(doc.load_buffer(document.data(), document.size()));
    for (const bool encapsulated : {false, true}) {
        const std::string json = Json(octets, false, encapsulated);
        // Every element object stands for identifier or length octets of its own (an object
        // of two octets takes up to about 330 characters, its type name and a malformed
        // reading included, and its derIssues up to about 120 more), and its value for its
        // content octets only: no octet is written twice, however deep contents nest.
        Require(json.size() <= 512 + 256 * size);
        // The hex digits read as the octets are (one mode is enough: the sources differ).
        if (encapsulated) Require(Json(hex, true, true) == json);
        std::vector<Value> dom;
        Require(StrictJson::Parse(json, dom));
        Require(dom[0].Type == Kind::Object && dom[0].Members.size() == 2);
        CheckAgainstDocument(dom, doc);
        CheckDerIssues(dom, hex, encapsulated);
        if (encapsulated) CheckAgainstRows(dom, document, hex);
    }
    return 0;
}
