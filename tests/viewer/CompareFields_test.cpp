// The field names of a compared side: by the type that fits it, inside contents that hold
// BER, and not past the contents the side leaves closed.
#include "BerHex.h"
#include "BuiltinModules.h"
#include "CompareFields.h"
#include "TypePick.h"

#include <QtTest>

#include <cstdio>
#include <string>

using Asn1Compare::DecodedSide;
using Asn1Compare::ElementIndex;

namespace {

using BerHex::Wrap;

const char* const DeepModule = "Deep DEFINITIONS ::= BEGIN\n"
                               "Top ::= T\n"
                               "T ::= SEQUENCE { inner OCTET STRING (CONTAINING T) OPTIONAL, "
                               "n NULL }\n"
                               "END\n";

const char* const ChoiceModule = "Choices DEFINITIONS ::= BEGIN\n"
                                 "Top ::= SEQUENCE { value Value, other Other }\n"
                                 "Value ::= CHOICE { value INTEGER, text UTF8String }\n"
                                 "Other ::= CHOICE { number INTEGER, flag BOOLEAN }\n"
                                 "END\n";

} // namespace

class CompareFieldsTest : public QObject {
    Q_OBJECT
private slots:
    void contentsNamedUpToThoseLeftClosed();
    void noTypeNoNames();
    void choiceAlternativesAfterTheField();
};

// T inside T, 70 deep, each content holding one more level before its NULL: the side opens
// 64 contents, so the elements of the first 64 levels are named and nothing inside the 65th
// holder, which the side keeps closed, is looked for.
void CompareFieldsTest::contentsNamedUpToThoseLeftClosed() {
    const Asn1Schema::Schema schema = Asn1Schema::LinkWithBuiltins({{"deep.asn", DeepModule}});
    std::string hex = Wrap("30", "0500");
    for (int k = 0; k < 70; ++k)
        hex = Wrap("30", Wrap("04", hex) + "0500");
    const DecodedSide side = DecodedSide::FromHex(hex, true);
    QVERIFY(side.ContentsCapped());
    TCompareFields fields;
    fields.Build(&schema, side, {"deep.asn"});
    QVERIFY(fields.Named());
    QCOMPARE(fields.TypeName(), std::string("Top"));
    QCOMPARE(fields.Field(0), std::string_view("Top"));
    QCOMPARE(fields.Field(1), std::string_view("inner"));
    QCOMPARE(fields.Field(2), std::string_view("T")); // fills the content
    QCOMPARE(fields.Path(3), std::string("inner/inner"));
    QCOMPARE(fields.Path(4), std::string("inner/inner/T"));
    // The last content opened and the holder inside it.
    ElementIndex closed = 0;
    while (closed < ElementIndex(side.ElementCount()) &&
           !(side.Depth(closed) == 129 && side.Record(closed).TagForm == 0))
        ++closed;
    QVERIFY(closed < ElementIndex(side.ElementCount()));
    QVERIFY(!side.OpensContent(closed));
    QCOMPARE(fields.Field(closed), std::string_view("inner"));
    QCOMPARE(fields.Field(closed - 1), std::string_view("T"));
    QCOMPARE(fields.Field(closed + 1), std::string_view("n"));
}

// A PDU that no type places nine tenths of gets no names.
void CompareFieldsTest::noTypeNoNames() {
    const DecodedSide side = DecodedSide::FromHex("300C 020105 0402AABB 0500 020107", true);
    TCompareFields fields;
    fields.Build(&Asn1Schema::BuiltinSchema(), side);
    QVERIFY(!fields.Named());
    QCOMPARE(fields.Field(1), std::string_view());
    QCOMPARE(fields.Path(1), std::string());
    fields.Build(nullptr, side);
    QVERIFY(!fields.Named());
}

// A CHOICE's alternative follows the field it fills, and an alternative named like its
// field is not said twice.
void CompareFieldsTest::choiceAlternativesAfterTheField() {
    const Asn1Schema::Schema schema = Asn1Schema::LinkWithBuiltins({{"choices.asn", ChoiceModule}});
    const DecodedSide side = DecodedSide::FromHex("3006 020105 0101FF", true);
    TCompareFields fields;
    fields.Build(&schema, side, {"choices.asn"});
    QVERIFY(fields.Named());
    QCOMPARE(fields.TypeName(), std::string("Top"));
    QCOMPARE(fields.Field(1), std::string_view("value"));
    QCOMPARE(fields.Field(2), std::string_view("other / flag"));
}

QTEST_APPLESS_MAIN(CompareFieldsTest)
#include "CompareFields_test.moc"
