// ElementRecord: the attributes of one element of a result document, read
// once into a typed record. The lowest file of the folder: every other one may
// include it, it includes none of them; ElementRecord.cpp is the only place
// that reads an element's pos, lenpos, datpos, datlen and dr attributes.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

// The class of a tag as the element's name tells it (UNIVERSAL_..., APPLICATION_...,
// CONTEXT_..., PRIVATE_...); Unknown for any other name.
enum class TTagClass : uint8_t { Universal, Application, Context, Private, Unknown };

// One element's attributes, typed. The texts are views into the document and
// stay valid while it does (position inheritance adds attributes, it never
// changes one). A record never fails: a missing or malformed attribute reads
// as its default, exactly as each accessor below says. 56 octets, so that a
// million rows keep their peak within about a tenth more.
class TElementRecord {
public:
    TElementRecord() = default;
    // Reads every attribute of an element, possibly absent, in one pass.
    static TElementRecord Read(pugi::xml_node element);
    // Whether the element has a lenpos attribute (HasLenPos of its record), without reading
    // the record.
    static bool HasLenPosAttribute(pugi::xml_node element);

    pugi::xml_node Element() const { return Element_; }

    // The pos value as written (for example 12.0); empty without one.
    std::string_view PosText() const;
    bool HasPos() const { return PosSize_ != 0; }
    // The integer at the start of pos, in 64 bits; -1 when there is none.
    int64_t Offset() const { return Offset_; }
    // The first octet: Offset, a negative one taken as 0.
    int64_t Start() const { return Offset_ < 0 ? 0 : Offset_; }
    // True when the element has a lenpos attribute, whatever its value.
    bool HasLenPos() const { return (Flags_ & FlagHasLenPos) != 0; }
    // The integers at the start of lenpos and datpos in 64 bits; -1 without
    // the attribute or a number at its start.
    int64_t LenPos() const;
    int64_t DatPos() const;
    // datlen as a 64-bit number: lengths of up to eight octets, 0 when it is
    // not a number or negative.
    int64_t DataLength() const { return DataLength_ < 0 ? 0 : DataLength_; }
    // datlen when it is a plain decimal integer of 32 bits (negative ones
    // too), else 0.
    int32_t DataLength32() const;
    // lenpos minus the integer part of pos (identifier octets); 0 when the
    // part of pos before the point is not a 32-bit integer. Differences and
    // sums wrap to 32 bits, as the row's lengths travel as such.
    int32_t HeaderLength() const;
    // datpos minus lenpos (length octets); a missing or malformed one counts 0.
    int32_t LengthFieldLength() const;
    // Header, length-field and data lengths added; 0 for an absent element.
    int32_t TotalLength() const;
    // datpos when it is a plain decimal integer of 32 bits, else 0.
    int32_t DatPos32() const {
        return (Flags_ & FlagDatPosInt32) ? static_cast<int32_t>(DatPos()) : 0;
    }

    // The dr value when present and not empty; else one blank.
    std::string_view Description() const;
    // The text of the element's first child node when that is text (a
    // primitive element's content octets in hex); else one blank.
    std::string_view ValueText() const;
    // True when the element's first child node is text or CDATA.
    bool FirstChildIsText() const { return (Flags_ & FlagFirstChildText) != 0; }
    // True when the element has a first child node that is not text.
    bool IsConstructed() const { return (Flags_ & FlagConstructed) != 0; }

    // The tag as far as the element's name tells it: its class, whether its
    // form is CONSTRUCTED, and its number (a universal type name such as
    // INTEGER gives its number, RESERVED the lowest; -1 when the name tells none).
    TTagClass TagClass() const { return static_cast<TTagClass>((Flags_ >> ClassShift) & 7); }
    bool TagConstructed() const { return (Flags_ & FlagTagConstructed) != 0; }
    int32_t TagNumber() const;

    // The row shows an element of BER found inside a content (set by the row
    // tree for the rows it makes of such BER).
    bool Encapsulated() const { return (Flags_ & FlagEncapsulated) != 0; }
    void SetEncapsulated(bool encapsulated);

private:
    enum : uint16_t {
        FlagHasLenPos = 1 << 0,
        FlagPosInt32 = 1 << 1, // the part of pos before the point is a plain 32-bit integer
        FlagLenPosInt32 = 1 << 2,
        FlagDatPosInt32 = 1 << 3,
        FlagDatLenInt32 = 1 << 4,
        FlagFirstChildText = 1 << 5,
        FlagConstructed = 1 << 6,
        FlagTagConstructed = 1 << 7,
        FlagEncapsulated = 1 << 8,
        // lenpos or datpos lie too far from pos for the short differences:
        // they are read again from the element (only malformed documents).
        FlagWide = 1 << 9,
        ClassShift = 10, // three bits of TTagClass
    };
    // A text size that did not fit its field: the text is measured again.
    static constexpr uint32_t Unmeasured32 = UINT32_MAX;
    static constexpr uint16_t Unmeasured16 = UINT16_MAX;

    int64_t WideNumber(const char* name) const;
    // The record with its texts (Description, ValueText) and the kind of the
    // first child read; every number keeps its default.
    static TElementRecord ReadTexts(pugi::xml_node element, pugi::xml_attribute description);

    pugi::xml_node Element_;
    int64_t Offset_ = -1;
    // datlen as a whole 64-bit number of either sign; 0 when it is none.
    int64_t DataLength_ = 0;
    const char* Pos_ = "";
    const char* Description_ = " ";
    uint32_t DescriptionSize_ = 1;
    uint32_t ValueSize_ = 1;
    // LenPos() - Offset() and DatPos() - LenPos(), unless FlagWide.
    int16_t LenPosStep_ = 0;
    int16_t DatPosStep_ = 0;
    uint16_t PosSize_ = 0;
    uint16_t Flags_ = static_cast<uint16_t>(uint16_t{4} << ClassShift);
};

namespace ElementRecord {
// The integer at the start of a text (a pos value's part before the point),
// in 64 bits; -1 when there is none.
int64_t LeadingNumber(std::string_view text);
// The octet offset of a row: the part of a pos text before the point as a
// 32-bit integer (a sign allowed). False when the text has no point or that
// part does not convert.
bool PosOffset(std::string_view pos, int32_t& offset);
// The pos value of an element as written, for walks over elements that have
// no row yet (position inheritance); empty when absent.
std::string_view PosTextOf(pugi::xml_node element);
// The integers at the start of lenpos and datpos alone (TElementRecord::LenPos
// and DatPos), for walks along a chain of elements that need only these.
void ReadLengthPositions(pugi::xml_node element, int64_t& lenPos, int64_t& datPos);
// The dr value of an element alone (TElementRecord::Description), for walks over
// elements that have no row (a search of the whole document).
std::string_view DescriptionOf(pugi::xml_node element);
// The datlen of an element alone (TElementRecord::DataLength).
int64_t DataLengthOf(pugi::xml_node element);
// Whether an element has a pos attribute, even an empty one.
bool HasPosAttribute(pugi::xml_node element);
// Gives an element without a pos attribute the pos value of another.
void InheritPos(pugi::xml_node element, pugi::xml_node from);
// A text or CDATA node (a primitive element's content).
bool IsTextNode(pugi::xml_node node);
} // namespace ElementRecord
