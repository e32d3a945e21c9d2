// The JSON view of a decoding: the same records as the result document, as JSON.
#include "Asn1Ber.h"

#include "Asn1BerScan.h"

#include <algorithm>

namespace Asn1Ber {

namespace {

// Octets of identifier and length; for an element whose header could not be read, the
// octets the scanner consumed for it.
uint32_t HeaderLength(const OutputList& r) {
    return r.DatPos > r.Pos ? r.DatPos - r.Pos : r.StrucLen;
}

} // namespace

JsonDocumentWriter::JsonDocumentWriter(DocumentSink sink) : Json(std::move(sink)) {
    OtherName.reserve(64);
}

void JsonDocumentWriter::ReserveFor(size_t) {
    BuildCachedElementNames();
}

// An element's value text holds at most 7 characters per content digit, each written as
// at most 6; its hex digits are written as they are.
void JsonDocumentWriter::ReserveForElements(size_t digits) {
    ValueText.reserve(7 * digits + 64);
    Json.Reserve(JsonWriter::StringRoom(7 * digits + 64) + digits + 1024);
}

void JsonDocumentWriter::Begin() {
    Json.BeginObject();
    Json.Key("elements");
    Json.BeginArray();
}

void JsonDocumentWriter::Write(const OutputList& r) {
    if (r.IsEndOfContents()) return;
    if (r.Level < static_cast<int32_t>(Open)) CloseTo(size_t(std::max(r.Level, 0)));
    Json.NewLine();
    Json.BeginObject();
    Json.Key("name");
    Json.PlainString(ElementName(r.TagClass, r.TagForm, r.TagNumber, OtherName));
    Json.Key("class");
    Json.PlainString(TagClassName(r.TagClass));
    Json.Key("form");
    Json.PlainString(TagFormName(r.TagForm));
    Json.Key("tagNumber");
    Json.Number(uint32_t(r.TagNumber));
    Json.Key("identifierOffset");
    Json.Number(r.Pos);
    Json.Key("lengthOffset");
    Json.Number(r.LenPos);
    Json.Key("contentOffset");
    Json.Number(r.DatPos);
    Json.Key("headerLength");
    Json.Number(HeaderLength(r));
    Json.Key("contentLength");
    Json.Number(r.DataLen);
    Json.Key("indefinite");
    Json.Bool(r.Indefinite);
    if (r.TagForm == 1) {
        Json.Key("children");
        Json.BeginArray();
        ++Open;
    } else {
        Json.Key("valueHex");
        Json.PlainString(r.Data);
        Json.Key("valueText");
        if (r.TagClass == 0 && InterpretUniversalValue(r.TagNumber, r.Data, ValueText))
            Json.String(ValueText);
        else
            Json.Null();
        Json.EndObject();
    }
    Json.FlushIfFull();
}

// Closes the children arrays above the given depth. A record can close very many at once,
// so the chunk is handed on as it fills.
void JsonDocumentWriter::CloseTo(size_t depth) {
    while (Open > depth) {
        Json.EndArray();
        Json.EndObject();
        --Open;
        Json.FlushIfFull();
    }
}

void JsonDocumentWriter::Finish(const DecoderStatistics& stats, const DecoderStatus& status) {
    CloseTo(0);
    Json.EndArray();
    Json.NewLine();
    Json.Key("statistics");
    Json.BeginObject();
    Json.Key("inputDataLength");
    Json.Number(stats.InputDataLength);
    Json.Key("analyzedDataLength");
    Json.Number(stats.AnalyzedDataLength);
    Json.Key("errorCode");
    Json.String(std::string_view(status.Code).substr(0, 3));
    Json.Key("errorDescription");
    Json.String(std::string_view(status.Description).substr(0, 100));
    Json.EndObject();
    Json.EndObject();
    Json.Finish();
}

} // namespace Asn1Ber
