// Linking: tag defaults and automatic tags, COMPONENTS OF, parameterised types, object sets
// as tables, imports between modules, outer tags and the types no other type uses.
#include "SchemaTestText.h"

#include <QtTest>

using namespace SchemaTest;
using Asn1Schema::Schema;

namespace {

QByteArray TagsText(const Asn1Schema::OuterTags& tags) {
    QByteArray out;
    for (const Asn1Schema::Tag& t : tags.Tags)
        out += QByteArray::fromStdString(Asn1Schema::TagText(t)) + " ";
    return out + (tags.Any ? "any" : "");
}

} // namespace

class SchemaLinkTest : public QObject {
    Q_OBJECT
private slots:
    void tagging_data();
    void tagging();
    void parameterisedAlgorithmIdentifier();
    void parameterTagsStayExplicit();
    void extensionTable();
    void typeIdentifierDefaultSyntax();
    void nestedSyntaxGroups();
    void abstractSyntaxBuiltIn();
    void instanceOf();
    void importsBetweenModules();
    void missingImports();
    void outerTags_data();
    void outerTags();
    void unreferenced();
};

void SchemaLinkTest::tagging_data() {
    QTest::addColumn<QByteArray>("tags");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("warnings");
    QTest::newRow("implicit default, explicit kept on CHOICE and ANY")
        << QByteArray("IMPLICIT")
        << QByteArray("T ::= SEQUENCE { a [0] INTEGER, b [1] C, c [2] EXPLICIT NULL, d [3] ANY }\n"
                      "C ::= CHOICE { x BOOLEAN }")
        << QByteArray("SEQUENCE { a [0] IMPLICIT INTEGER, b [1] EXPLICIT C, c [2] EXPLICIT NULL,"
                      " d [3] EXPLICIT ANY }")
        << QByteArray();
    QTest::newRow("IMPLICIT written on a CHOICE stays explicit")
        << QByteArray("EXPLICIT")
        << QByteArray("T ::= SEQUENCE { a [0] IMPLICIT C }\nC ::= CHOICE { x BOOLEAN }")
        << QByteArray("SEQUENCE { a [0] EXPLICIT C }")
        << QByteArray("t.asn:2:20: warning: IMPLICIT on a CHOICE, an open type or a parameter is "
                      "read as EXPLICIT\n");
    QTest::newRow("automatic tags on an untagged sequence")
        << QByteArray("AUTOMATIC")
        << QByteArray("T ::= SEQUENCE { a INTEGER, b C, c NULL OPTIONAL }\nC ::= CHOICE { x "
                      "BOOLEAN, y NULL }")
        << QByteArray("SEQUENCE { a [0] IMPLICIT INTEGER, b [1] EXPLICIT C, c [2] IMPLICIT NULL "
                      "OPTIONAL }")
        << QByteArray();
    QTest::newRow("automatic tags on a choice's alternatives")
        << QByteArray("AUTOMATIC") << QByteArray("T ::= CHOICE { a INTEGER, b UTF8String }")
        << QByteArray("CHOICE { a [0] IMPLICIT INTEGER, b [1] IMPLICIT UTF8String }")
        << QByteArray();
    QTest::newRow("one tag written: no automatic tags, the tag implicit")
        << QByteArray("AUTOMATIC") << QByteArray("T ::= SEQUENCE { a INTEGER, b [5] BOOLEAN }")
        << QByteArray("SEQUENCE { a INTEGER, b [5] IMPLICIT BOOLEAN }") << QByteArray();
    QTest::newRow("automatic tags: root components first, then the additions")
        << QByteArray("AUTOMATIC")
        << QByteArray("T ::= SEQUENCE { a INTEGER, ..., b BOOLEAN, ..., c NULL }")
        << QByteArray("SEQUENCE { a [0] IMPLICIT INTEGER, ..., b [2] IMPLICIT BOOLEAN, ...,"
                      " c [1] IMPLICIT NULL }")
        << QByteArray();
    // The decision looks at the components written; the numbers count the components after
    // COMPONENTS OF brought its tagged ones in.
    QTest::newRow("automatic tags after COMPONENTS OF")
        << QByteArray("AUTOMATIC")
        << QByteArray("T ::= SEQUENCE { a INTEGER, COMPONENTS OF B, z NULL }\n"
                      "B ::= SEQUENCE { b1 [7] BOOLEAN, b2 UTF8String, ..., b3 REAL }")
        << QByteArray("SEQUENCE { a [0] IMPLICIT INTEGER, b1 [1] IMPLICIT [7] IMPLICIT BOOLEAN,"
                      " b2 [2] IMPLICIT UTF8String, z [3] IMPLICIT NULL }")
        << QByteArray();
    QTest::newRow("COMPONENTS OF under explicit tags, chained")
        << QByteArray("EXPLICIT")
        << QByteArray("T ::= SEQUENCE { COMPONENTS OF B, t NULL }\n"
                      "B ::= SEQUENCE { COMPONENTS OF A, b BOOLEAN }\nA ::= SEQUENCE { a INTEGER }")
        << QByteArray("SEQUENCE { a INTEGER, b BOOLEAN, t NULL }") << QByteArray();
}

void SchemaLinkTest::tagging() {
    QFETCH(QByteArray, tags);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, warnings);
    const Schema schema = LinkBody(body, tags);
    QCOMPARE(Diagnostics(schema), warnings);
    QCOMPARE(Shape(schema, "T"), expected);
}

void SchemaLinkTest::parameterisedAlgorithmIdentifier() {
    const Schema schema =
        LinkBody("ALGORITHM ::= CLASS { &id OBJECT IDENTIFIER UNIQUE, &Params OPTIONAL }\n"
                 "  WITH SYNTAX { IDENTIFIER &id [PARAMS &Params] }\n"
                 "AlgorithmIdentifier{ALG-TYPE, ALG-TYPE:Set} ::= SEQUENCE {\n"
                 "  algorithm ALG-TYPE.&id({Set}),\n"
                 "  parameters ALG-TYPE.&Params({Set}{@algorithm}) OPTIONAL }\n"
                 "DigestSet ALGORITHM ::= { sha-x | { IDENTIFIER { 1 2 9 } PARAMS NULL }, ... }\n"
                 "sha-x ALGORITHM ::= { IDENTIFIER id-sha-x }\n"
                 "id-sha-x OBJECT IDENTIFIER ::= { iso member-body 840 1 }\n"
                 "SignSet ALGORITHM ::= { { IDENTIFIER { 1 2 7 } PARAMS Curve } }\n"
                 "Curve ::= INTEGER\n"
                 "Signed ::= SEQUENCE { digest AlgorithmIdentifier{ALGORITHM, {DigestSet}},\n"
                 "  sign AlgorithmIdentifier{ALGORITHM, {SignSet}}, again "
                 "AlgorithmIdentifier{ALGORITHM, {DigestSet}} }");
    QCOMPARE(Diagnostics(schema), QByteArray());
    QCOMPARE(Shape(schema, "Signed"),
             QByteArray("SEQUENCE { digest AlgorithmIdentifier, sign AlgorithmIdentifier,"
                        " again AlgorithmIdentifier }"));
    const Asn1Schema::TypeNode& signed_ = schema.Types[size_t(schema.Find("Signed"))];
    auto instance = [&](int component) {
        return schema.Resolve(signed_.Components[size_t(component)].Type);
    };
    QCOMPARE(QByteArray::fromStdString(Asn1Schema::Describe(schema, instance(0))),
             QByteArray("SEQUENCE { algorithm OBJECT IDENTIFIER,"
                        " parameters ALGORITHM.&Params({Set}{@algorithm}) OPTIONAL }"));
    // The same actual parameters give the same expansion; others another one.
    QCOMPARE(instance(2), instance(0));
    QVERIFY(instance(1) != instance(0));
    auto open = [&](int component) -> const Asn1Schema::TypeNode& {
        const Asn1Schema::TypeNode& seq = schema.Types[size_t(instance(component))];
        return schema.Types[size_t(seq.Components[1].Type)];
    };
    auto table = [&](int component) {
        return QByteArray::fromStdString(
            Asn1Schema::DescribeTable(schema, open(component).TableIndex));
    };
    QCOMPARE(open(0).IdPath.Up, 0);
    QCOMPARE(open(0).IdPath.Names, std::vector<std::string>{"algorithm"});
    QCOMPARE(table(0), QByteArray("1.2.840.1: (absent), 1.2.9: NULL"));
    QCOMPARE(table(1), QByteArray("1.2.7: Curve"));
}

// Under AUTOMATIC TAGS a tag on a parameter stays explicit: the actual type's own tag is
// needed to tell what it is.
void SchemaLinkTest::parameterTagsStayExplicit() {
    const Schema schema =
        LinkBody("P{T} ::= SEQUENCE { a T, b [0] T, c [1] INTEGER }\nU ::= P{BOOLEAN}\n"
                 "Q{T} ::= CHOICE { x T, y NULL }\nV ::= Q{INTEGER}",
                 "AUTOMATIC");
    QCOMPARE(Diagnostics(schema), QByteArray());
    auto shape = [&](const char* name) {
        return QByteArray::fromStdString(
            Asn1Schema::Describe(schema, schema.Resolve(schema.Find(name))));
    };
    QCOMPARE(shape("U"),
             QByteArray("SEQUENCE { a BOOLEAN, b [0] EXPLICIT BOOLEAN, c [1] IMPLICIT INTEGER }"));
    QCOMPARE(shape("V"), QByteArray("CHOICE { x [0] EXPLICIT INTEGER, y [1] IMPLICIT NULL }"));
}

void SchemaLinkTest::extensionTable() {
    const Schema schema = LinkBody(
        "EXTENSION ::= CLASS { &id OBJECT IDENTIFIER UNIQUE, &ExtnType, &Critical BOOLEAN DEFAULT "
        "FALSE }\n"
        "  WITH SYNTAX { SYNTAX &ExtnType IDENTIFIED BY &id [CRITICALITY &Critical] }\n"
        "Extension ::= SEQUENCE { extnID EXTENSION.&id({Known}),\n"
        "  critical BOOLEAN DEFAULT FALSE,\n"
        "  extnValue OCTET STRING (CONTAINING EXTENSION.&ExtnType({Known}{@extnID})) }\n"
        "Known EXTENSION ::= { ext-basic | ext-usage, ... , More }\n"
        "More EXTENSION ::= { { SYNTAX SEQUENCE OF INTEGER IDENTIFIED BY { id-ce 9 } CRITICALITY "
        "TRUE } }\n"
        "ext-basic EXTENSION ::= { SYNTAX Basic IDENTIFIED BY id-ce-basic }\n"
        "ext-usage EXTENSION ::= { SYNTAX BIT STRING { a(0) } IDENTIFIED BY { id-ce 15 } }\n"
        "id-ce OBJECT IDENTIFIER ::= { joint-iso-itu-t ds(5) 29 }\n"
        "id-ce-basic OBJECT IDENTIFIER ::= { id-ce 19 }\n"
        "Basic ::= SEQUENCE { ca BOOLEAN DEFAULT FALSE }");
    QCOMPARE(Diagnostics(schema), QByteArray());
    QCOMPARE(
        Shape(schema, "Extension"),
        QByteArray("SEQUENCE { extnID OBJECT IDENTIFIER, critical BOOLEAN DEFAULT FALSE,"
                   " extnValue OCTET STRING (CONTAINING EXTENSION.&ExtnType({Known}{@extnID})) }"));
    const Asn1Schema::TypeNode& ext = schema.Types[size_t(schema.Find("Extension"))];
    const Asn1Schema::TypeNode& octets = schema.Types[size_t(ext.Components[2].Type)];
    const int open = octets.Target;
    QCOMPARE(
        QByteArray::fromStdString(
            Asn1Schema::DescribeTable(schema, schema.Types[size_t(open)].TableIndex)),
        QByteArray(
            "2.5.29.19: Basic, 2.5.29.15: BIT STRING { a(0) }, 2.5.29.9: SEQUENCE OF INTEGER"));
}

void SchemaLinkTest::typeIdentifierDefaultSyntax() {
    const Schema schema = LinkBody("ATTR ::= TYPE-IDENTIFIER\n"
                                   "Attribute ::= SEQUENCE { type ATTR.&id({Attrs}), value SET OF "
                                   "ATTR.&Type({Attrs}{@.type}) }\n"
                                   "Attrs ATTR ::= { { UTF8String IDENTIFIED BY { 2 5 4 3 } } | { "
                                   "&id { 2 5 4 6 }, &Type PrintableString } }");
    QCOMPARE(Diagnostics(schema), QByteArray());
    QCOMPARE(Shape(schema, "Attribute"),
             QByteArray(
                 "SEQUENCE { type OBJECT IDENTIFIER, value SET OF ATTR.&Type({Attrs}{@.type}) }"));
    const Asn1Schema::TypeNode& attr = schema.Types[size_t(schema.Find("Attribute"))];
    const Asn1Schema::TypeNode& id = schema.Types[size_t(attr.Components[0].Type)];
    QCOMPARE(id.Module + " " + id.File + ":" + std::to_string(id.Line), std::string("M t.asn:3"));
    const Asn1Schema::TypeNode& open =
        schema.Types[size_t(schema.Types[size_t(attr.Components[1].Type)].Target)];
    QCOMPARE(open.IdPath.Up, 1);
    QCOMPARE(QByteArray::fromStdString(Asn1Schema::DescribeTable(schema, open.TableIndex)),
             QByteArray("2.5.4.3: UTF8String, 2.5.4.6: PrintableString"));
}

// Optional groups inside optional groups (`]]` closes two), integer identifiers.
void SchemaLinkTest::nestedSyntaxGroups() {
    const Schema schema = LinkBody(
        "C ::= CLASS { &id INTEGER UNIQUE, &T OPTIONAL, &U OPTIONAL } WITH SYNTAX { ID &id [TYPE "
        "&T [ALSO &U]] }\n"
        "S C ::= { { ID 1 TYPE BOOLEAN ALSO NULL } | { ID -2 } | { ID three TYPE INTEGER } }\n"
        "three INTEGER ::= 3\n"
        "R ::= SEQUENCE { id C.&id({S}), t C.&T({S}{@id}), u C.&U({S}{@id}) }");
    QCOMPARE(Diagnostics(schema), QByteArray());
    const Asn1Schema::TypeNode& r = schema.Types[size_t(schema.Find("R"))];
    auto table = [&](int component) {
        const int open = r.Components[size_t(component)].Type;
        return QByteArray::fromStdString(
            Asn1Schema::DescribeTable(schema, schema.Types[size_t(open)].TableIndex));
    };
    QCOMPARE(table(1), QByteArray("1: BOOLEAN, -2: (absent), 3: INTEGER"));
    QCOMPARE(table(2), QByteArray("1: NULL, -2: (absent), 3: (absent)"));
}

void SchemaLinkTest::abstractSyntaxBuiltIn() {
    const Schema schema = LinkBody("PDUs ABSTRACT-SYNTAX ::= { { Msg IDENTIFIED BY { 1 2 3 } HAS "
                                   "PROPERTY { handles-invalid-encodings } }\n"
                                   "  | { Other IDENTIFIED BY { 1 2 4 } } }\n"
                                   "Envelope ::= SEQUENCE { id ABSTRACT-SYNTAX.&id({PDUs}), body "
                                   "ABSTRACT-SYNTAX.&Type({PDUs}{@id}) }\n"
                                   "Msg ::= NULL\nOther ::= BOOLEAN");
    QCOMPARE(Diagnostics(schema), QByteArray());
    const Asn1Schema::TypeNode& envelope = schema.Types[size_t(schema.Find("Envelope"))];
    const int open = envelope.Components[1].Type;
    QCOMPARE(QByteArray::fromStdString(
                 Asn1Schema::DescribeTable(schema, schema.Types[size_t(open)].TableIndex)),
             QByteArray("1.2.3: Msg, 1.2.4: Other"));
    QCOMPARE(schema.Modules.size(), size_t(1));
    QCOMPARE(schema.Modules[0].TypeNames, (std::vector<std::string>{"Envelope", "Msg", "Other"}));
}

void SchemaLinkTest::instanceOf() {
    const Schema schema =
        LinkBody("OTHER ::= TYPE-IDENTIFIER\n"
                 "T ::= CHOICE { other INSTANCE OF OTHER ({Others}), plain INSTANCE OF OTHER }\n"
                 "Others OTHER ::= { { UTF8String IDENTIFIED BY { 1 2 5 } } }",
                 "AUTOMATIC");
    QCOMPARE(Diagnostics(schema), QByteArray());
    QCOMPARE(Shape(schema, "T"),
             QByteArray(
                 "CHOICE { other [0] IMPLICIT [UNIVERSAL 8] IMPLICIT SEQUENCE { type-id OBJECT "
                 "IDENTIFIER, value [0] EXPLICIT OTHER.&Type({Others}{@type-id}) },"
                 " plain [1] IMPLICIT [UNIVERSAL 8] IMPLICIT SEQUENCE { type-id OBJECT IDENTIFIER,"
                 " value [0] EXPLICIT OTHER.&Type } }"));
    const int t = schema.Find("T");
    const int sequence =
        schema
            .Types[size_t(schema.Types[size_t(schema.Types[size_t(t)].Components[0].Type)].Target)]
            .Target;
    const int open = schema.Types[size_t(schema.Types[size_t(sequence)].Components[1].Type)].Target;
    QCOMPARE(QByteArray::fromStdString(
                 Asn1Schema::DescribeTable(schema, schema.Types[size_t(open)].TableIndex)),
             QByteArray("1.2.5: UTF8String"));
}

void SchemaLinkTest::importsBetweenModules() {
    Asn1Schema::ModuleSet set;
    set.Add("a.asn", "A { iso 9 } DEFINITIONS IMPLICIT TAGS ::= BEGIN\n"
                     "IMPORTS Name, id-b FROM B { iso 10 } Other FROM C id-c;\n"
                     "T ::= SEQUENCE { n [0] Name, o Other, id OBJECT IDENTIFIER DEFAULT id-b }\n"
                     "END\n");
    set.Add("b.asn", "B DEFINITIONS ::= BEGIN\n"
                     "IMPORTS Other FROM C;\n"
                     "Name ::= SEQUENCE OF UTF8String\nid-b OBJECT IDENTIFIER ::= { 1 3 }\nEND\n"
                     "C DEFINITIONS AUTOMATIC TAGS EXTENSIBILITY IMPLIED ::= BEGIN\n"
                     "Other ::= CHOICE { x INTEGER, y NULL } END\n");
    const Schema schema = set.Link();
    QCOMPARE(Diagnostics(schema), QByteArray());
    QCOMPARE(
        Shape(schema, "A.T"),
        QByteArray("SEQUENCE { n [0] IMPLICIT Name, o Other, id OBJECT IDENTIFIER DEFAULT id-b }"));
    QCOMPARE(Shape(schema, "Other"),
             QByteArray("CHOICE { x [0] IMPLICIT INTEGER, y [1] IMPLICIT NULL, ... }"));
    QCOMPARE(Shape(schema, "B.Other"), QByteArray("(none)"));
    QCOMPARE(schema.Modules.size(), size_t(3));
    QCOMPARE(schema.Modules[1].Name, std::string("B"));
    QCOMPARE(schema.Modules[1].File, std::string("b.asn"));
}

void SchemaLinkTest::missingImports() {
    Asn1Schema::ModuleSet set;
    set.Add("a.asn", "A DEFINITIONS ::= BEGIN\n"
                     "IMPORTS Gone, Lost FROM Nowhere\n"
                     "  Absent FROM B;\n"
                     "T ::= SEQUENCE { g Gone, a Absent, u Unknown }\n"
                     "U ::= Unknown\n"
                     "END\n");
    set.Add("b.asn", "B DEFINITIONS ::= BEGIN Here ::= NULL END");
    const Schema schema = set.Link();
    QCOMPARE(Diagnostics(schema),
             QByteArray("a.asn:2:9: warning: module 'Nowhere' is not among the modules\n"
                        "a.asn:3:3: warning: 'Absent' is not defined in module 'B'\n"
                        "a.asn:4:38: warning: 'Unknown' is not defined\n"));
    QCOMPARE(
        Shape(schema, "T"),
        QByteArray("SEQUENCE { g Gone (undefined), a Absent (undefined), u Unknown (undefined) }"));
    QCOMPARE(Shape(schema, "U"), QByteArray("Unknown (undefined)"));
    QVERIFY(!schema.HasErrors());
}

void SchemaLinkTest::outerTags_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("universal") << QByteArray("I") << QByteArray("[UNIVERSAL 2] ");
    QTest::newRow("tagged reference") << QByteArray("Tg") << QByteArray("[APPLICATION 1] ");
    QTest::newRow("untagged reference takes its target's")
        << QByteArray("R") << QByteArray("[APPLICATION 1] ");
    QTest::newRow("sequence and set of") << QByteArray("S") << QByteArray("[UNIVERSAL 17] ");
    QTest::newRow("choice: its alternatives', inner choices included")
        << QByteArray("C") << QByteArray("[UNIVERSAL 2] [0] [UNIVERSAL 1] ");
    QTest::newRow("choice with any") << QByteArray("CA") << QByteArray("[UNIVERSAL 5] any");
    QTest::newRow("undefined") << QByteArray("Un") << QByteArray("any");
}

void SchemaLinkTest::outerTags() {
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, expected);
    const Schema schema =
        LinkBody("I ::= INTEGER\nTg ::= [APPLICATION 1] I\nR ::= Tg\nS ::= SET OF I\n"
                 "C ::= CHOICE { a I, b [0] NULL, c C2 }\nC2 ::= CHOICE { d BOOLEAN, e I }\n"
                 "CA ::= CHOICE { a NULL, b ANY }\nUn ::= Missing");
    QCOMPARE(TagsText(schema.OuterTagsOf(schema.Find(type.constData()))), expected);
}

void SchemaLinkTest::unreferenced() {
    const Schema schema = LinkBody(
        "Top ::= SEQUENCE { a Part, b Top OPTIONAL }\nPart ::= CHOICE { x Leaf }\n"
        "Leaf ::= INTEGER\nOther ::= SET OF Leaf\n"
        "Param{T} ::= SEQUENCE { t T }\nUser ::= Param{Leaf}\nid-x OBJECT IDENTIFIER ::= { 1 2 }");
    QByteArray names;
    for (int t : schema.Unreferenced())
        names += QByteArray::fromStdString(schema.Types[size_t(t)].Name) + " ";
    QCOMPARE(names, QByteArray("Top Other User "));
}

QTEST_GUILESS_MAIN(SchemaLinkTest)
#include "SchemaLink_test.moc"
