// ElementNotes: what a caller knows of the elements beyond their encoding (the names a schema
// gives them), asked by the JSON view as it writes each element. The view stays one streaming
// pass: it asks for each element once, by its place, and writes what it is given at once.
#pragma once

#include "JsonWriter.h"

#include <cstddef>
#include <string_view>

namespace Asn1Ber {

class ElementNotes {
public:
    // A list of records: the input's, or the BER inside a content.
    static constexpr int InputList = -1;
    static constexpr int NoList = -2; // BER the notes know nothing of

    virtual ~ElementNotes() = default;
    // The type name to write instead of the X.680 one; empty keeps that (or none).
    virtual std::string_view TypeName(int list, size_t record) = 0;
    // Further members of the element's open object, written after its header members.
    virtual void WriteMembers(JsonWriter& json, int list, size_t record) = 0;
    // The list the notes give the BER inside the content of a record, or NoList.
    virtual int ContentList(int list, size_t holder) = 0;
    // Members after "statistics" in the outermost object.
    virtual void WriteSummary(JsonWriter& json) = 0;
};

} // namespace Asn1Ber
