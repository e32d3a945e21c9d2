// The JSON view of a decoding: the same records as the result document, as JSON.
#include "Asn1Ber.h"

#include "Asn1BerScan.h"
#include "DerCheck.h"
#include "Encapsulated.h"
#include "OidNames.h"
#include "Readable.h"

#include "GenRout.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Asn1Ber {

namespace {

// The value text of a bit string without unused bits, per octet: "XX " and "bbbb.bbbb.".
// Entries are padded so that each is copied with one fixed-size move.
struct PlainOctetText {
    char Hex[4];   // "XX "
    char Bits[16]; // "bbbb.bbbb."
};

constexpr std::array<PlainOctetText, 256> MakePlainOctetTexts() {
    std::array<PlainOctetText, 256> t{};
    for (int o = 0; o < 256; ++o) {
        PlainOctetText& x = t[o];
        x.Hex[0] = GenRout::UpperHexDigits[o >> 4];
        x.Hex[1] = GenRout::UpperHexDigits[o & 15];
        x.Hex[2] = ' ';
        int n = 0;
        for (int bit = 7; bit >= 0; --bit) {
            x.Bits[n++] = (o >> bit) & 1 ? '1' : '0';
            if (bit % 4 == 0) x.Bits[n++] = '.';
        }
    }
    return t;
}
constexpr std::array<PlainOctetText, 256> PlainOctetTexts = MakePlainOctetTexts();

// " (XX XX [bbbb.bbbb.bbbb.bbbb.])" for a bit string whose first octet says no bits are
// unused, straight from the tables; false (text untouched) for any other content. The
// result is plain ASCII, so it needs no escaping.
bool PlainBitStringText(std::string_view data, std::string& text) {
    if (data.size() < 4 || data[0] != '0' || data[1] != '0') return false;
    const size_t octets = data.size() / 2 - 1;
    // Room for the padded copies of the last entries past the text's end.
    text.resize(13 * octets + 5 + 16);
    char* hex = text.data() + 2;
    char* bits = hex + 3 * octets + 1;
    for (size_t i = 0; i < octets; ++i) {
        const PlainOctetText& t =
            PlainOctetTexts[GenRout::OctetFromDigits(data[2 + 2 * i], data[3 + 2 * i])];
        std::memcpy(hex + 3 * i, t.Hex, 4);
        std::memcpy(bits + 10 * i, t.Bits, 16);
    }
    std::memcpy(text.data(), " (", 2);
    bits[-1] = '['; // after the loop: the last padded copy reaches it
    std::memcpy(bits + 10 * octets, "])", 2);
    text.resize(13 * octets + 5);
    return true;
}

// Octets of identifier and length; for an element whose header could not be read, the
// octets the scanner consumed for it.
int64_t HeaderLength(const OutputList& r) {
    return r.DatPos > r.Pos ? r.DatPos - r.Pos : r.StrucLen;
}

// The input ended inside the element's identifier or length octets.
bool HeaderCut(StopReason stop) {
    return stop == StopReason::IdentifierCut || stop == StopReason::LengthMissing ||
           stop == StopReason::LengthCut || stop == StopReason::IndefiniteAtEnd;
}

// The tags whose head text is kept: every usual class and form, numbers below this.
constexpr int32_t KeptHeadTagNumbers = 64;
constexpr size_t KeptHeadCount = 4 * 2 * KeptHeadTagNumbers;

// The members of an element from "name" to "tagNumber", and the name of the member after
// them: the same text for every element of a tag.
void BuildHeadText(std::string& head, const OutputList& r, std::string& otherName) {
    head = "\"name\":\"";
    head += ElementName(r.TagClass, r.TagForm, r.TagNumber, otherName);
    head += "\",\"class\":\"";
    head += TagClassName(r.TagClass);
    head += "\",\"form\":\"";
    head += TagFormName(r.TagForm);
    head += "\",\"tagNumber\":";
    head += std::to_string(uint32_t(r.TagNumber));
    head += ",\"identifierOffset\":";
}

// The slot of a tag among the kept head texts, or -1 for a tag whose text is built anew
// each time (a large tag number, or a class or form outside the usual ones).
int HeadSlot(int32_t tagClass, int32_t tagForm, int32_t tagNumber) {
    if (tagClass < 0 || tagClass > 3 || tagForm < 0 || tagForm > 1 || tagNumber < 0 ||
        tagNumber >= KeptHeadTagNumbers)
        return -1;
    return (tagClass * 2 + tagForm) * KeptHeadTagNumbers + tagNumber;
}

// Every element of a tag begins with the same text, and building it costs more than the
// rest of a small element; the texts of the common tags are built once, on first use, and
// shared by every writer, as the element names are.
const std::array<std::string, KeptHeadCount>& KeptHeadTexts() {
    static const std::array<std::string, KeptHeadCount> heads = [] {
        std::array<std::string, KeptHeadCount> v;
        std::string other;
        OutputList r;
        for (r.TagClass = 0; r.TagClass < 4; ++r.TagClass)
            for (r.TagForm = 0; r.TagForm < 2; ++r.TagForm)
                for (r.TagNumber = 0; r.TagNumber < KeptHeadTagNumbers; ++r.TagNumber)
                    BuildHeadText(v[size_t(HeadSlot(r.TagClass, r.TagForm, r.TagNumber))], r,
                                  other);
        return v;
    }();
    return heads;
}

} // namespace

JsonDocumentWriter::JsonDocumentWriter(DocumentSink sink)
    : Json(std::move(sink)), KeptHeads(KeptHeadTexts().data()) {
    OtherName.reserve(64);
    OtherHead.reserve(256);
}

JsonDocumentWriter::Inner::Inner(std::string owned, std::string_view digits, int64_t base)
    : Owned(std::move(owned)), Scan(HexDigits(Owned.empty() ? digits : std::string_view(Owned))),
      Tracker(Scan.OctetCount()) {
    Elements.InputLength = Scan.OctetCount();
    Elements.Base = base;
}

void JsonDocumentWriter::ReserveFor(size_t deepestStructure) {
    Outer.Open.reserve(deepestStructure);
    Outer.Awaiting.reserve(deepestStructure);
    BuildCachedElementNames();
}

// An element's value text holds at most 7 characters per content digit, each written as
// at most 6; its hex digits are written as they are.
void JsonDocumentWriter::ReserveForElements(size_t valueDigits, size_t digits) {
    ValueText.reserve(7 * valueDigits + 64);
    Read.Text.reserve(2 * valueDigits + 64);
    Json.Reserve(JsonWriter::StringRoom(7 * valueDigits + 64) + digits + 1024);
}

void JsonDocumentWriter::Begin(int64_t inputLength) {
    Outer.InputLength = inputLength;
    Json.BeginObject();
    Json.Key("elements");
    Json.BeginArray();
}

void JsonDocumentWriter::Truncated(int64_t contentPresent) {
    Json.Key("truncated");
    Json.Bool(true);
    Json.Key("contentPresent");
    Json.Number(uint64_t(std::max<int64_t>(contentPresent, 0)));
}

// What is known of a cut element when its object begins: a cut header, a primitive
// content cut by the end of the input, or a definite length reaching past it.
void JsonDocumentWriter::WriteTruncation(const OutputList& r) {
    if (HeaderCut(r.Stop))
        Truncated(0);
    else if (r.Stop == StopReason::EndOfContentsMissing)
        Truncated(r.Pos + r.StrucLen - r.DatPos);
    else if (r.Stop == StopReason::None && !r.Indefinite && r.DataLen > Cur->InputLength - r.DatPos)
        Truncated(Cur->InputLength - r.DatPos);
    else if (r.Stop == StopReason::ContentPastEnd)
        Truncated(Cur->InputLength - r.DatPos);
}

// The names of an OBJECT IDENTIFIER whose identifier the installed table knows. An element
// whose content the input cuts gets none: the octets there may name another identifier.
void JsonDocumentWriter::WriteObjectIdName(const OutputList& r) {
    constexpr int32_t ObjectIdentifier = 6;
    if (r.TagClass != 0 || r.TagNumber != ObjectIdentifier || r.DataLen < 0 ||
        r.Data.size() != 2 * uint64_t(r.DataLen))
        return;
    constexpr size_t MostKnownNames = 4096;
    NameKey.assign(r.Data);
    std::optional<OidName> found;
    const std::optional<OidName>* known = &found;
    if (const auto it = KnownNames.find(NameKey); it != KnownNames.end()) {
        known = &it->second;
    } else {
        OidName name;
        if (LookupObjectIdName(r.Data, name)) found = std::move(name);
        if (KnownNames.size() < MostKnownNames)
            known = &KnownNames.emplace(NameKey, std::move(found)).first->second;
    }
    if (!*known) return;
    const OidName& name = **known;
    Json.Key("oidName");
    Json.String(name.LongName);
    Json.Key("oidShortName");
    Json.String(name.ShortName);
}

// Marks the indefinite element that the record closes, as the levels do, and closes the
// children arrays down to the record's level.
void JsonDocumentWriter::EndOfContents(const OutputList& r) {
    std::vector<OpenElement>& open = Cur->Open;
    std::vector<size_t>& awaiting = Cur->Awaiting;
    if (!awaiting.empty() && open[awaiting.back()].EocLevel == r.EocLevel) {
        open[awaiting.back()].AwaitsEndOfContents = false;
        awaiting.pop_back();
    }
    if (r.Level < static_cast<int64_t>(open.size()))
        CloseTo(size_t(std::max<int64_t>(r.Level, 0)), r.Pos);
}

DerFlags JsonDocumentWriter::Scope::TakeDerFlags() {
    const uint64_t index = Records++;
    if (DerNext == Der.size() || Der[DerNext].Index != index) return 0;
    return DerFlags(Der[DerNext++].Flags);
}

// "derIssues" with the text of each problem; nothing for an element without any, so
// that the JSON of a DER input is as it would be without the check.
void JsonDocumentWriter::WriteDerIssues(DerFlags flags) {
    if (flags == 0) return;
    ++NonDerElements;
    Json.Key("derIssues");
    Json.BeginArray();
    for (int bit = 0; bit < Der::Count; ++bit)
        if (flags & (DerFlags(1) << bit)) Json.PlainString(DerProblemText(DerFlags(1) << bit));
    Json.EndArray();
}

void JsonDocumentWriter::Write(const OutputList& r) {
    WriteElement(r);
    if (!Inners.empty()) WriteInner();
}

// Writes the elements of the BER found inside contents, innermost first, until every one
// is written whole. An element inside that holds BER itself opens the next one, so any
// depth is written by this one loop.
void JsonDocumentWriter::WriteInner() {
    while (!Inners.empty()) {
        Inner& inner = *Inners.back();
        Cur = &inner.Elements;
        OutputList r;
        if (inner.Scan.Next(r)) {
            inner.Tracker.Assign(r);
            WriteElement(r);
            continue;
        }
        CloseTo(0, inner.Elements.InputLength);
        Json.EndArray();
        Json.EndObject();
        Inners.pop_back();
        Json.FlushIfFull();
    }
    Cur = &Outer;
}

// Opens the "encapsulated" array of a primitive element whose content holds BER (offset:
// where in the content the BER starts, as FindEncapsulatedBer found).
void JsonDocumentWriter::OpenEncapsulated(const OutputList& r, int64_t offset) {
    const std::string_view ber = r.Data.substr(size_t(offset) * 2);
    const int64_t base = Cur->Base + r.DatPos + offset;
    // The input's records may reuse their digits' buffer; those of inner BER stay put.
    auto inner = Inners.empty() ? std::make_unique<Inner>(std::string(ber), ber, base)
                                : std::make_unique<Inner>(std::string(), ber, base);
    // The problems of its elements, found before they are written by a scan of their own.
    inner->Elements.Der =
        DerFindingsOfHex(inner->Owned.empty() ? ber : std::string_view(inner->Owned), false);
    if (Notes != nullptr && Cur->NotesList != ElementNotes::NoList)
        inner->Elements.NotesList = Notes->ContentList(Cur->NotesList, size_t(Cur->Records - 1));
    Json.Key("encapsulated");
    Json.BeginArray();
    Inners.push_back(std::move(inner));
}

// The content of a primitive element: its elements when it holds BER (the object then
// stays open until they are written), else its digits and value text. A holder's digits
// are those of the elements inside it, so writing them again at every level of a chain of
// contents each holding the next would make the output grow with the square of the input.
void JsonDocumentWriter::WriteContent(const OutputList& r) {
    int64_t offset = 0;
    if (Encapsulated && FindEncapsulatedBer(r, offset)) return OpenEncapsulated(r, offset);
    char* at = Json.MembersAt(r.Data.size() + 16);
    at = JsonWriter::PutText(at, "\"valueHex\":\"");
    at = JsonWriter::PutText(at, r.Data);
    *at++ = '"';
    Json.EndMembersAt(at);
    Json.Key("valueText");
    if (r.TagClass == 0 && r.TagNumber == 3 && PlainBitStringText(r.Data, ValueText))
        Json.PlainString(ValueText);
    else if (r.TagClass == 0 && InterpretUniversalValue(r.TagNumber, r.Data, ValueText))
        Json.String(ValueText);
    else
        Json.Null();
    WriteReading(r);
    WriteObjectIdName(r);
    Json.EndObject();
}

// The reading of a universal element whose content is all there (Readable.h), unless it
// is empty: a cut content may read as something it is not.
void JsonDocumentWriter::WriteReading(const OutputList& r) {
    if (r.Stop != StopReason::None || r.Indefinite || r.DataLen < 0 ||
        r.Data.size() != 2 * uint64_t(r.DataLen) ||
        !ReadValue(r.TagClass, r.TagNumber, r.TagForm == 1, r.Data, Read) || Read.Text.empty())
        return;
    Json.Key("reading");
    Json.Utf8String(Read.Text);
}

const std::string& JsonDocumentWriter::HeadText(const OutputList& r) {
    const int slot = HeadSlot(r.TagClass, r.TagForm, r.TagNumber);
    if (slot >= 0) return KeptHeads[slot];
    BuildHeadText(OtherHead, r, OtherName);
    return OtherHead;
}

// The members every element has, from "name" to "indefinite", written as one text: they
// are most of the output, and their names need no escaping nor their values either.
void JsonDocumentWriter::WriteHeaderMembers(const OutputList& r) {
    const std::string& head = HeadText(r);
    char* at = Json.MembersAt(head.size() + 5 * 20 + 128);
    at = JsonWriter::PutText(at, head);
    at = JsonWriter::PutDigits(at, uint64_t(Cur->Base + r.Pos));
    at = JsonWriter::PutText(at, ",\"lengthOffset\":");
    at = JsonWriter::PutDigits(at, uint64_t(Cur->Base + r.LenPos));
    at = JsonWriter::PutText(at, ",\"contentOffset\":");
    at = JsonWriter::PutDigits(at, uint64_t(Cur->Base + r.DatPos));
    at = JsonWriter::PutText(at, ",\"headerLength\":");
    at = JsonWriter::PutDigits(at, uint64_t(HeaderLength(r)));
    at = JsonWriter::PutText(at, ",\"contentLength\":");
    at = JsonWriter::PutDigits(at, uint64_t(r.DataLen));
    at = JsonWriter::PutText(at, r.Indefinite ? std::string_view(",\"indefinite\":true")
                                              : std::string_view(",\"indefinite\":false"));
    std::string_view typeName = r.TagClass == 0 ? X680TypeName(r.TagNumber) : "";
    if (HasNotes()) {
        const std::string_view named = Notes->TypeName(Cur->NotesList, size_t(Cur->Records - 1));
        if (!named.empty()) {
            Json.EndMembersAt(at);
            Json.Key("typeName");
            Json.String(named);
            return;
        }
    }
    if (!typeName.empty()) {
        at = JsonWriter::PutText(at, ",\"typeName\":\"");
        at = JsonWriter::PutText(at, typeName);
        *at++ = '"';
    }
    Json.EndMembersAt(at);
}

void JsonDocumentWriter::WriteElement(const OutputList& r) {
    const DerFlags der = Cur->TakeDerFlags();
    if (r.IsEndOfContents()) return EndOfContents(r);
    if (r.Level < static_cast<int64_t>(Cur->Open.size()))
        CloseTo(size_t(std::max<int64_t>(r.Level, 0)), r.Pos);
    Json.NewLine();
    Json.BeginObject();
    WriteHeaderMembers(r);
    if (HasNotes()) Notes->WriteMembers(Json, Cur->NotesList, size_t(Cur->Records - 1));
    WriteTruncation(r);
    WriteDerIssues(der);
    if (r.TagForm == 1) {
        Json.Key("children");
        Json.BeginArray();
        const bool awaits = r.Indefinite && r.Stop == StopReason::None;
        if (awaits) Cur->Awaiting.push_back(Cur->Open.size());
        Cur->Open.push_back({r.DatPos, r.EocLevel, awaits});
    } else {
        WriteContent(r);
    }
    Json.FlushIfFull();
}

// Closes the children arrays above the given depth; an indefinite element closed without
// its end-of-contents has its content up to offset at. A record can close very many at
// once, so the chunk is handed on as it fills.
void JsonDocumentWriter::CloseTo(size_t depth, int64_t at) {
    while (Cur->Open.size() > depth) {
        const OpenElement e = Cur->Open.back();
        Cur->Open.pop_back();
        Json.EndArray();
        if (e.AwaitsEndOfContents) {
            Cur->Awaiting.pop_back();
            Truncated(at - e.DatPos);
        }
        Json.EndObject();
        Json.FlushIfFull();
    }
}

void JsonDocumentWriter::Finish(const DecoderStatistics& stats, const DecoderStatus& status) {
    CloseTo(0, Outer.InputLength);
    Json.EndArray();
    Json.NewLine();
    Json.Key("statistics");
    Json.BeginObject();
    Json.Key("inputDataLength");
    Json.Number(uint64_t(stats.InputDataLength));
    Json.Key("analyzedDataLength");
    Json.Number(uint64_t(stats.AnalyzedDataLength));
    if (NonDerElements > 0) {
        Json.Key("nonDerElements");
        Json.Number(NonDerElements);
    }
    Json.Key("stopReason");
    if (stats.Stop == StopReason::None)
        Json.Null();
    else
        Json.PlainString(StopReasonText(stats.Stop));
    Json.Key("errorCode");
    Json.String(std::string_view(status.Code).substr(0, 3));
    Json.Key("errorDescription");
    Json.String(std::string_view(status.Description).substr(0, 100));
    Json.EndObject();
    if (Notes != nullptr) Notes->WriteSummary(Json);
    Json.EndObject();
    Json.Finish();
}

} // namespace Asn1Ber
