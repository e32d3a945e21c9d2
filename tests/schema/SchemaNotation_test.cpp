// The notation rules, one module text a row: the linked type's shape as compact text, and no
// diagnostic unless the row expects one.
#include "SchemaTestText.h"

#include <QtTest>

using namespace SchemaTest;

// Qt Test calls shapes_data() once to fill the table and then shapes() once for each row. The rows
// name the columns that shapes() fetches, so the two change together. A body holds bare
// assignments, because LinkBody() puts them into module M with EXPLICIT TAGS; that is why a tag
// without a mode comes back as EXPLICIT in the expected text.
class SchemaNotationTest : public QObject {
    Q_OBJECT
private slots:
    void shapes_data();
    void shapes();
};

void SchemaNotationTest::shapes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("expected");
    // The conversion to QByteArray matters: Qt Test stores a plain char pointer as a QString,
    // which would not match the column types declared above.
    auto row = [](const char* name, const char* body, const char* type, const char* expected) {
        QTest::newRow(name) << QByteArray(body) << QByteArray(type) << QByteArray(expected);
    };
    row("sequence with tagged default and optional",
        "T ::= SEQUENCE { version [0] INTEGER DEFAULT 0, serial INTEGER, name UTF8String OPTIONAL "
        "}",
        "T",
        "SEQUENCE { version [0] EXPLICIT INTEGER DEFAULT 0, serial INTEGER, name UTF8String "
        "OPTIONAL }");
    // Synonyms keep the spelling of the text: T61String is not folded into TeletexString, nor
    // ISO646String into VisibleString.
    row("every universal type",
        "T ::= SEQUENCE { a BOOLEAN, b NULL, c OBJECT IDENTIFIER, d REAL, e RELATIVE-OID,"
        " f ObjectDescriptor, g EXTERNAL, h EMBEDDED PDV, i CHARACTER STRING, j BIT STRING,"
        " k OCTET STRING, l NumericString, m PrintableString, n TeletexString, o T61String,"
        " p VideotexString, q IA5String, r GraphicString, s VisibleString, t ISO646String,"
        " u GeneralString, v UniversalString, w BMPString, x UTCTime, y GeneralizedTime }",
        "T",
        "SEQUENCE { a BOOLEAN, b NULL, c OBJECT IDENTIFIER, d REAL, e RELATIVE-OID,"
        " f ObjectDescriptor, g EXTERNAL, h EMBEDDED PDV, i CHARACTER STRING, j BIT STRING,"
        " k OCTET STRING, l NumericString, m PrintableString, n TeletexString, o T61String,"
        " p VideotexString, q IA5String, r GraphicString, s VisibleString, t ISO646String,"
        " u GeneralString, v UniversalString, w BMPString, x UTCTime, y GeneralizedTime }");
    row("tag classes and modes",
        "T ::= SET { a [APPLICATION 3] IMPLICIT INTEGER, b [PRIVATE 7] EXPLICIT BOOLEAN,"
        " c [UNIVERSAL 12] IMPLICIT OCTET STRING, d [5] NULL }",
        "T",
        "SET { a [APPLICATION 3] IMPLICIT INTEGER, b [PRIVATE 7] EXPLICIT BOOLEAN,"
        " c [UNIVERSAL 12] IMPLICIT OCTET STRING, d [5] EXPLICIT NULL }");
    row("choice", "T ::= CHOICE { a INTEGER, b [1] BOOLEAN }", "T",
        "CHOICE { a INTEGER, b [1] EXPLICIT BOOLEAN }");
    // The exception value "! 5" is read and then dropped; the marker itself stays.
    row("extension marker with exception and additions",
        "T ::= SEQUENCE { a INTEGER, ... ! 5, b BOOLEAN OPTIONAL }", "T",
        "SEQUENCE { a INTEGER, ..., b BOOLEAN OPTIONAL }");
    row("extension marker at the end", "T ::= CHOICE { a INTEGER, ... }", "T",
        "CHOICE { a INTEGER, ... }");
    // The double brackets and the version number 2 leave no trace, so b and c appear as plain
    // additions. The second marker ends the additions, and d belongs to the root again.
    row("version group and a second root",
        "T ::= SEQUENCE { a INTEGER, ..., [[2: b BOOLEAN, c NULL ]], ..., d OCTET STRING }", "T",
        "SEQUENCE { a INTEGER, ..., b BOOLEAN, c NULL, ..., d OCTET STRING }");
    row("sequence of with size before of", "T ::= SEQUENCE SIZE (1..MAX) OF INTEGER", "T",
        "SEQUENCE OF INTEGER");
    row("set of with size after the keyword in parentheses", "T ::= SET (SIZE (0..8)) OF BOOLEAN",
        "T", "SET OF BOOLEAN");
    row("sequence of a named item", "T ::= SEQUENCE OF item UTF8String (SIZE (1..64))", "T",
        "SEQUENCE OF item UTF8String");
    // The reference max is assigned after T and still resolves to 99, so names are looked up once
    // the whole module has been read.
    row("named numbers, negative ones and a value reference",
        "T ::= INTEGER { low(-1), zero(0), high(max) }\nmax INTEGER ::= 99", "T",
        "INTEGER { low(-1), zero(0), high(99) }");
    row("named bits", "T ::= BIT STRING { sign(0), keyCert(5) } (SIZE (1..9))", "T",
        "BIT STRING { sign(0), keyCert(5) }");
    row("enumerated without numbers", "T ::= ENUMERATED { red, green, blue }", "T",
        "ENUMERATED { red(0), green(1), blue(2) }");
    row("enumerated with a marker at the end", "T ::= ENUMERATED { red, green, ... }", "T",
        "ENUMERATED { red(0), green(1), ... }");
    // Root items without a number take the lowest ones not in use: b holds 0, so a becomes 1 and c
    // becomes 2. Additions count upwards from there: d is 3, e sets 9, f follows with 10.
    row("enumerated with some numbers and an extension",
        "T ::= ENUMERATED { a, b(0), c, ..., d, e(9), f }", "T",
        "ENUMERATED { a(1), b(0), c(2), ..., d(3), e(9), f(10) }");
    // The constraints hold nested parentheses, strings, braces and a marker of their own. The
    // reader has to find the matching parenthesis, or the commas inside would end a component too
    // early.
    row("constraints skipped by balance",
        "T ::= SEQUENCE { a INTEGER (0..10 | 20 ^ (30<..<40) EXCEPT 35),"
        " b IA5String (SIZE (1..4) ^ FROM (\"a\"..\"z\")),"
        " c S (WITH COMPONENTS { ..., x PRESENT }), d INTEGER (ALL EXCEPT 0) }\n"
        "S ::= SEQUENCE { x INTEGER OPTIONAL }",
        "T", "SEQUENCE { a INTEGER, b IA5String, c S, d INTEGER }");
    row("containing kept, encoded by skipped",
        "T ::= OCTET STRING (CONTAINING INTEGER ENCODED BY { 2 1 1 })", "T",
        "OCTET STRING (CONTAINING INTEGER)");
    row("containing a reference in a bit string",
        "T ::= BIT STRING (CONTAINING S)\nS ::= SEQUENCE {}", "T", "BIT STRING (CONTAINING S)");
    row("any and any defined by",
        "T ::= SEQUENCE { id OBJECT IDENTIFIER, v ANY DEFINED BY id, w ANY }", "T",
        "SEQUENCE { id OBJECT IDENTIFIER, v ANY DEFINED BY id, w ANY }");
    // A selection type is replaced by the type of the alternative it picks: b of C is BOOLEAN, and
    // C itself no longer shows.
    row("selection type", "T ::= SEQUENCE { x b < C }\nC ::= CHOICE { a INTEGER, b BOOLEAN }", "T",
        "SEQUENCE { x BOOLEAN }");
    // The description follows a reference by one step: V shows U, not the INTEGER behind it.
    row("reference and a reference to a reference",
        "T ::= SEQUENCE { a U, b V }\nU ::= INTEGER\nV ::= U", "V", "U");
    // M is the module that LinkBody() wraps around the body, so M.U is found without a second
    // module. The shape drops the prefix.
    row("external reference Module.Type", "T ::= SEQUENCE { a M.U }\nU ::= INTEGER", "T",
        "SEQUENCE { a U }");
    // A default is given back as its tokens with blanks between them, hence "- 5" and "iso ( 1 )",
    // while member-body remains one token. Named bits belong to the type and are written without
    // blanks, as in x(0).
    row("defaults of every value form",
        "T ::= SEQUENCE { a BOOLEAN DEFAULT TRUE, b NULL DEFAULT NULL, c BIT STRING DEFAULT "
        "'0101'B,"
        " d OCTET STRING DEFAULT '0A'H, e BIT STRING { x(0), y(1) } DEFAULT { x, y },"
        " f UTF8String DEFAULT \"hi\", g INTEGER DEFAULT -5, h E DEFAULT v1,"
        " i OBJECT IDENTIFIER DEFAULT { iso(1) member-body(2) 840 } }\n"
        "E ::= ENUMERATED { v1, v2 }",
        "T",
        "SEQUENCE { a BOOLEAN DEFAULT TRUE, b NULL DEFAULT NULL, c BIT STRING DEFAULT '0101'B,"
        " d OCTET STRING DEFAULT '0A'H, e BIT STRING { x(0), y(1) } DEFAULT { x , y },"
        " f UTF8String DEFAULT \"hi\", g INTEGER DEFAULT - 5, h E DEFAULT v1,"
        " i OBJECT IDENTIFIER DEFAULT { iso ( 1 ) member-body ( 2 ) 840 } }");
    // The inner T is shown by its name, which is what ends the description of a type that contains
    // itself.
    row("recursive type", "T ::= SEQUENCE { value INTEGER, next T OPTIONAL }", "T",
        "SEQUENCE { value INTEGER, next T OPTIONAL }");
    // Block comments nest, so the first closing mark ends just the inner one and "still" is
    // comment text. A comment opened by two hyphens ends at the next two or at the end of the
    // line, whichever comes first.
    row("comments of both kinds, nested block comments",
        "-- a comment -- T /* one /* two */ still */ ::= -- to the end of the line\n"
        "SEQUENCE { a INTEGER -- inline -- , b NULL }",
        "T", "SEQUENCE { a INTEGER, b NULL }");
    row("exports and value assignments are read",
        "EXPORTS ALL;\nid-a OBJECT IDENTIFIER ::= { 1 2 3 }\nT ::= NULL", "T", "NULL");
    row("empty sequence", "T ::= SEQUENCE {}", "T", "SEQUENCE {}");
    row("value set as its type", "T ::= SEQUENCE { s Small }\nSmall INTEGER ::= { 1 | 2 | 3 }",
        "Small", "INTEGER");
}

void SchemaNotationTest::shapes() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, expected);
    const Asn1Schema::Schema schema = LinkBody(body);
    // Comparing the messages before the shape makes a failing row print what the linker reported,
    // which tells more than a differing shape.
    QCOMPARE(Diagnostics(schema), QByteArray());
    QCOMPARE(Shape(schema, type.constData()), expected);
}

QTEST_GUILESS_MAIN(SchemaNotationTest)
#include "SchemaNotation_test.moc"
