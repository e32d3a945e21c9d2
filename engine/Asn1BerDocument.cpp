#include "Asn1Ber.h"

#include "Asn1BerScan.h"
#include "GenRout.h"

#include <charconv>
#include <new>

namespace Asn1Ber {

namespace {

// Element names for the common tags are built once per document and reused.
constexpr int32_t CachedTagNumbers = 64;

int NameCacheIndex(int32_t tagClass, int32_t tagForm, int32_t tagNumber) {
    if (tagClass < 0 || tagClass > 3 || tagForm < 0 || tagForm > 1 || tagNumber < 0 ||
        tagNumber >= CachedTagNumbers)
        return -1;
    return (tagClass * 2 + tagForm) * CachedTagNumbers + tagNumber;
}

std::string ElementName(int32_t tagClass, int32_t tagForm, int32_t tagNumber) {
    return TagClassName(tagClass) + "_" + TagFormName(tagForm) + "_" +
           TagNumberName(tagClass, tagNumber);
}

// Universal type names for tags 1 to 28, the only tags that carry a value text.
const std::string& UniversalName(int32_t tagNumber) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v(29);
        for (int32_t t = 1; t <= 28; ++t) v[t] = UniversalTypeName(t);
        return v;
    }();
    return names[tagNumber];
}

} // namespace

DocumentWriter::DocumentWriter(std::string& document) : Doc(document) {}

void DocumentWriter::Begin() { Doc += "<ASN1_BER_DECODER>\r\n"; }

void DocumentWriter::AppendNumber(uint64_t value) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    Doc.append(buf, res.ptr);
}

void DocumentWriter::AppendName(const Tag& tag) {
    const int i = NameCacheIndex(tag.TagClass, tag.TagForm, tag.TagNumber);
    if (i < 0) {
        Doc += ElementName(tag.TagClass, tag.TagForm, tag.TagNumber);
        return;
    }
    if (NameCache.empty()) NameCache.resize(4 * 2 * CachedTagNumbers);
    std::string& name = NameCache[i];
    if (name.empty()) name = ElementName(tag.TagClass, tag.TagForm, tag.TagNumber);
    Doc += name;
}

void DocumentWriter::AppendEndTag(const Tag& tag) {
    Doc += "</";
    AppendName(tag);
    Doc += ">\r\n";
}

void DocumentWriter::AppendAttribute(std::string_view name, uint32_t value,
                                     std::string_view suffix) {
    Doc += ' ';
    Doc += name;
    Doc += "=\"";
    AppendNumber(value);
    Doc += suffix;
    Doc += '"';
}

void DocumentWriter::AppendValueText(const OutputList& r) {
    if (r.TagClass != 0 || r.TagForm != 0 || r.TagNumber < 1 || r.TagNumber > 28) return;
    if (!InterpretUniversalValue(UniversalName(r.TagNumber), r.Data, ValueText)) return;
    Doc += " dr=\"";
    GenRout::AppendCharRefs(Doc, ValueText);
    Doc += '"';
}

void DocumentWriter::Write(const OutputList& r) {
    if (r.IsEndOfContents()) return;
    const Tag tag{r.TagClass, r.TagForm, r.TagNumber};
    while (r.Level < static_cast<int32_t>(Pending.size())) {
        AppendEndTag(Pending.back());
        Pending.pop_back();
    }
    Doc += '<';
    AppendName(tag);
    AppendAttribute("pos", r.Pos, ".0");
    AppendAttribute("datlen", r.DataLen);
    AppendAttribute("lenpos", r.LenPos);
    AppendAttribute("datpos", r.DatPos);
    AppendValueText(r);
    Doc += '>';
    if (r.TagForm == 0) {
        Doc += r.Data;
        AppendEndTag(tag);
    } else {
        Doc += "\r\n";
        Pending.push_back(tag);
    }
}

void DocumentWriter::Finish(const DecoderStatistics& stats) {
    while (!Pending.empty()) {
        AppendEndTag(Pending.back());
        Pending.pop_back();
    }
    Doc += "<TRELMARK_INFORMATION>\r\n<DECODER_STATISTICS>\r\n<INPUT_DATA_LENGTH>";
    AppendNumber(stats.InputDataLength);
    Doc += "</INPUT_DATA_LENGTH>\r\n<ANALYZED_DATA_LENGTH>";
    AppendNumber(stats.AnalyzedDataLength);
    Doc += "</ANALYZED_DATA_LENGTH>\r\n<ERROR_CODE>";
    Doc += DecoderErrorCode();
    Doc += "</ERROR_CODE>\r\n<ERROR_DESCRIPTION>";
    Doc += DecoderErrorDescription();
    Doc += "</ERROR_DESCRIPTION>\r\n</DECODER_STATISTICS>\r\n</TRELMARK_INFORMATION>\r\n"
           "</ASN1_BER_DECODER>\r\n";
}

bool WriteResultDocument(const std::vector<OutputList>* list, const DecoderStatistics& stats,
                         std::string& document) {
    if (list == nullptr) return false;
    try {
        std::string doc;
        DocumentWriter writer(doc);
        writer.Begin();
        for (const OutputList& r : *list) writer.Write(r);
        writer.Finish(stats);
        document.swap(doc);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace Asn1Ber
