// The matcher: each rule of placing the engine's elements into a type, as one line per element
// (`path type status` and the value names, missing and default components), and a value nested
// 100,000 deep.
#include "Matcher.h"
#include "SchemaTestText.h"

#include <QtTest>

using namespace SchemaTest;

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QByteArray Text(std::string_view s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Missing and default components of all elements lie in shared arrays, and an element owns the
// `count` entries starting at `first`. This joins such a run with commas. With defaults wanted,
// the value is read through the reference's Owner type and component Index, giving for example
// `v=0`.
QByteArray Refs(const Asn1Schema::Schema& schema, const std::vector<Asn1Schema::ComponentRef>& refs,
                uint32_t first, uint32_t count, bool withDefault) {
    QByteArray out;
    for (uint32_t k = 0; k < count; ++k) {
        const Asn1Schema::ComponentRef ref = refs[first + k];
        out += (k ? "," : "") + Text(Asn1Schema::ComponentName(schema, ref));
        if (withDefault)
            out += "=" +
                   QByteArray::fromStdString(
                       schema.Types[size_t(ref.Owner)].Components[size_t(ref.Index)].DefaultValue);
    }
    return out;
}

// One line per element, end-of-contents records left out: `path type status`, `-` for an
// empty path or no type, then `=names`, `missing(...)` and `defaults(name=value)`.
template <class PathOf>
QByteArray Render(const Asn1Schema::Schema& schema, const std::vector<Asn1Ber::OutputList>& list,
                  const Asn1Schema::MatchResult& m, PathOf pathOf) {
    // The same index reads the scan list and the match's Elements, so `list` must be the one that
    // was matched. The path comes from a callback because plain matches and matches with contents
    // build their paths differently.
    QByteArray out;
    for (size_t i = 0; i < list.size(); ++i) {
        // Skipping by `continue` still advances the index, so the elements after an
        // end-of-contents record keep their own match and path.
        if (list[i].IsEndOfContents()) continue;
        const Asn1Schema::ElementMatch& e = m.Elements[i];
        const std::string path = pathOf(i);
        const std::string type = Asn1Schema::TypeName(schema, e.Type);
        out += (path.empty() ? QByteArray("-") : QByteArray::fromStdString(path)) + " " +
               (type.empty() ? QByteArray("-") : QByteArray::fromStdString(type)) + " " +
               Asn1Schema::MatchStatusText(e.Status);
        const std::vector<std::string_view> names = Asn1Schema::ValueNames(schema, e, list[i]);
        for (size_t k = 0; k < names.size(); ++k)
            out += (k ? "," : " =") + Text(names[k]);
        // Missing components are printed on the line of the element that should have held them,
        // not on lines of their own, since there is no element in the input to print.
        if (e.MissingCount)
            out +=
                " missing(" + Refs(schema, m.Missing, e.MissingFirst, e.MissingCount, false) + ")";
        if (e.DefaultsCount)
            out += " defaults(" + Refs(schema, m.Defaults, e.DefaultsFirst, e.DefaultsCount, true) +
                   ")";
        out += "\n";
    }
    return out;
}

// Links the body, scans the hex and matches the elements against one type, giving the rendered
// lines. The tags argument is the tagging default of the module the body is put into.
QByteArray MatchText(const QByteArray& body, const QByteArray& tags, const QByteArray& hex,
                     const char* type = "T") {
    const Asn1Schema::Schema schema = LinkBody(body, tags);
    // A schema that does not link is returned as text, so the comparison in the test fails and
    // shows the diagnostics instead of matching against a broken type.
    if (schema.HasErrors()) return "schema: " + Diagnostics(schema);
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex.toStdString());
    const Asn1Schema::MatchResult m =
        Asn1Schema::MatchElements(schema, schema.Find(type), scan.List, scan.Statistics);
    return Render(schema, scan.List, m,
                  [&](size_t i) { return Asn1Schema::ElementPath(schema, m, i); });
}

const QByteArray TaggedBody = "T ::= SEQUENCE { a [0] IMPLICIT INTEGER, b [1] EXPLICIT BOOLEAN }";
// The path b appears twice because EXPLICIT tagging makes two elements of one component: the A1
// wrapper and the BOOLEAN inside it. The IMPLICIT a is a single element.
const QByteArray TaggedNames = "- T matched\n"
                               "a INTEGER matched\n"
                               "b BOOLEAN matched\n"
                               "b BOOLEAN matched\n";
// The identifiers are short so that their encoding can be read in the hex: the first two arcs 1
// and 2 become 1 * 40 + 2 = 42, or 2A, so `{ 1 2 4 }` is `2A04` and selects Pair.
const QByteArray OpenBody =
    "ALG ::= TYPE-IDENTIFIER\n"
    "T ::= SEQUENCE { algorithm ALG.&id({Algs}), parameters ALG.&Type({Algs}{@algorithm}) "
    "OPTIONAL }\n"
    "Algs ALG ::= { { INTEGER IDENTIFIED BY { 1 2 3 } } | { Pair IDENTIFIED BY { 1 2 4 } } }\n"
    "Pair ::= SEQUENCE { x INTEGER, y INTEGER }";
// An OCTET STRING holding the type that the identifier inside a SEQUENCE beside it names.
QByteArray DottedBody(const QByteArray& path) {
    // The path is inserted into the constraint, so one body serves both the `@alg.id` and the
    // `@.alg.id` spelling. The table has a single row, for `2A05`.
    return "ALG ::= TYPE-IDENTIFIER\n"
           "T ::= SEQUENCE { alg Alg, key OCTET STRING (CONTAINING ALG.&Type({Keys}{" +
           path +
           "})) }\n"
           "Alg ::= SEQUENCE { id ALG.&id({Keys}) }\n"
           "Keys ALG ::= { { Key IDENTIFIED BY { 1 2 5 } } }\n"
           "Key ::= SEQUENCE { n INTEGER }";
}
// None of the three components is optional and each has a different universal tag, so the rows
// using this body can tell a missing component from a misplaced one.
const QByteArray ThreeBody = "T ::= SEQUENCE { a INTEGER, b BOOLEAN, c UTF8String }";

} // namespace

class MatcherTest : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void deepRecursiveType();
    void contents_data();
    void contents();
    void rankTypes_data();
    void rankTypes();
};

// Each row gives the tagging default, the module body, the input and the full rendered result. A
// change to the format in Render therefore touches all these rows.
void MatcherTest::rules_data() {
    QTest::addColumn<QByteArray>("tags");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("IMPLICIT replaces the tag, EXPLICIT wraps: wrapper and inner share the path")
        << QByteArray("EXPLICIT") << TaggedBody << QByteArray("3008 800105 A103 0101FF")
        << TaggedNames;
    // The two end-of-contents records close the wrapper and the SEQUENCE. Render leaves them out,
    // so the lines are exactly those of the definite form.
    QTest::newRow("the same PDU with indefinite lengths: the same names")
        << QByteArray("EXPLICIT") << TaggedBody << QByteArray("3080 800105 A180 0101FF 0000 0000")
        << TaggedNames;
    // The lines follow the order of the input, b before a, and not the order of the type. The
    // optional c is absent and must not be reported as missing.
    QTest::newRow("SET in reverse order")
        << QByteArray("EXPLICIT")
        << QByteArray("T ::= SET { a INTEGER, b BOOLEAN, c UTF8String OPTIONAL }")
        << QByteArray("3106 010100 020107")
        << QByteArray("- T matched\nb BOOLEAN matched\na INTEGER matched\n");
    // A CHOICE adds a name to the path but no element of its own. The BOOLEAN tag 01 fits only
    // through d and then b, so the single element is named `x.d.b`.
    QTest::newRow("CHOICE in CHOICE: both alternatives in the path")
        << QByteArray("EXPLICIT")
        << QByteArray("T ::= SEQUENCE { x C }\nC ::= CHOICE { n INTEGER, d D }\n"
                      "D ::= CHOICE { s UTF8String, b BOOLEAN }")
        << QByteArray("3003 0101FF") << QByteArray("- T matched\nx.d.b BOOLEAN matched\n");
    // issuer has no line of its own, because the CHOICE and its SEQUENCE OF are the same element
    // in the input. The indexes follow without a name: the first is the item of the SEQUENCE OF,
    // the second the item of the SET OF.
    QTest::newRow("CHOICE under SEQUENCE OF and SET OF: field, alternative, items")
        << QByteArray("EXPLICIT")
        << QByteArray("T ::= SEQUENCE { issuer Name }\nName ::= CHOICE { rdnSequence RDNs }\n"
                      "RDNs ::= SEQUENCE OF RDN\nRDN ::= SET OF ATV\n"
                      "ATV ::= SEQUENCE { type OBJECT IDENTIFIER, value UTF8String }")
        << QByteArray("300D 300B 3109 3007 06025504 0C0141")
        << QByteArray("- T matched\n"
                      "issuer.rdnSequence RDNs matched\n"
                      "issuer.rdnSequence[0] RDN matched\n"
                      "issuer.rdnSequence[0][0] ATV matched\n"
                      "issuer.rdnSequence[0][0].type OBJECT IDENTIFIER matched\n"
                      "issuer.rdnSequence[0][0].value UTF8String matched\n");
    // The components of H are named as if they stood in T itself, with no H in the path. The
    // BOOLEAN passes over H's optional b and lands on c.
    QTest::newRow("COMPONENTS OF")
        << QByteArray("EXPLICIT")
        << QByteArray("T ::= SEQUENCE { COMPONENTS OF H, c BOOLEAN }\n"
                      "H ::= SEQUENCE { a INTEGER, b INTEGER OPTIONAL }")
        << QByteArray("3006 020101 010100")
        << QByteArray("- T matched\na INTEGER matched\nc BOOLEAN matched\n");
    // The A5 element fits neither a nor b, but it stands after the marker, so it is an extension
    // and not unexpected. The known addition b is not reported as missing, although it is not
    // marked OPTIONAL.
    QTest::newRow("an unknown addition after the extension marker, a known one absent")
        << QByteArray("EXPLICIT") << QByteArray("T ::= SEQUENCE { a INTEGER, ..., b BOOLEAN }")
        << QByteArray("3008 020101 A503 020109")
        << QByteArray("- T matched\na INTEGER matched\n- - extension\n[0] - extension\n");
    // Automatic tagging numbers the components 0, 1 and 2, so `81` is b and `A2` is c. The tag on
    // c wraps, because C is a CHOICE, and inside it `81` is y, the second alternative.
    QTest::newRow("AUTOMATIC TAGS, an EXPLICIT CHOICE")
        << QByteArray("AUTOMATIC")
        << QByteArray("T ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN, c C }\n"
                      "C ::= CHOICE { x INTEGER, y NULL }")
        << QByteArray("3007 8101FF A202 8100")
        << QByteArray("- T matched\nb BOOLEAN matched\nc C matched\nc.y NULL matched\n");
    QTest::newRow("OPTIONAL components passed by their tags")
        << QByteArray("EXPLICIT")
        << QByteArray("T ::= SEQUENCE { a [0] IMPLICIT INTEGER OPTIONAL,"
                      " b [1] IMPLICIT INTEGER OPTIONAL, c INTEGER }")
        << QByteArray("3006 810107 020101")
        << QByteArray("- T matched\nb INTEGER matched\nc INTEGER matched\n");
    // The element fits nothing further on, so b and c are both reported on T's line. The element
    // inside the unexpected one is unexpected too, and its path starts at its index because its
    // parent has no name.
    QTest::newRow("an unexpected element, the mandatory ones after it missing")
        << QByteArray("EXPLICIT") << ThreeBody << QByteArray("3008 020101 A403 040100")
        << QByteArray("- T matched missing(b,c)\na INTEGER matched\n- - unexpected\n"
                      "[0] - unexpected\n");
    // The UTF8String fits c directly, so a and b are passed over. Being mandatory, they are
    // reported as missing instead of making the element unexpected.
    QTest::newRow("mandatory components passed are missing")
        << QByteArray("EXPLICIT") << ThreeBody << QByteArray("3003 0C0141")
        << QByteArray("- T matched missing(a,b)\nc UTF8String matched\n");
    QTest::newRow("an open type by its object identifier")
        << QByteArray("EXPLICIT") << OpenBody << QByteArray("300C 06022A04 3006 020101 020102")
        << QByteArray("- T matched\nalgorithm OBJECT IDENTIFIER matched\n"
                      "parameters Pair matched\nparameters.x INTEGER matched\n"
                      "parameters.y INTEGER matched\n");
    // The element keeps its path but gets no type. What lies inside is still walked and shown with
    // an index in place of a component name.
    QTest::newRow("an open type with an identifier the table lacks")
        << QByteArray("EXPLICIT") << OpenBody << QByteArray("3009 06022A09 3003 020101")
        << QByteArray("- T matched\nalgorithm OBJECT IDENTIFIER matched\n"
                      "parameters - openTypeUnknown\nparameters[0] - matched\n");
    // `0201FF` is -1 in two's complement, which picks the second row and so UTF8String. The code
    // stands outside the SET OF, and both items are typed by that one value.
    QTest::newRow("an open type by an INTEGER, items of a SET OF keyed by @.code")
        << QByteArray("EXPLICIT")
        << QByteArray(
               "MSG ::= CLASS { &code INTEGER UNIQUE, &Type } WITH SYNTAX { CODE &code "
               "TYPE &Type }\n"
               "T ::= SEQUENCE { code MSG.&code({Msgs}), args SET OF MSG.&Type({Msgs}{@.code}) }\n"
               "Msgs MSG ::= { { CODE 5 TYPE BOOLEAN } | { CODE -1 TYPE UTF8String } }")
        << QByteArray("300B 0201FF 3106 0C0141 0C0142")
        << QByteArray("- T matched\ncode INTEGER matched\nargs SET OF matched\n"
                      "args[0] UTF8String matched\nargs[1] UTF8String matched\n");
    QTest::newRow("ANY and an undefined name take any element, universal names inside")
        << QByteArray("EXPLICIT") << QByteArray("T ::= SEQUENCE { a ANY, b Foo }")
        << QByteArray("3009 3003020101 A4020500")
        << QByteArray(
               "- T matched\na ANY matched\na[0] - matched\nb Foo matched\nb[0] - matched\n");
    // The BOOLEAN announces one octet that is not there, so the element is stopped. Nothing is
    // said about c, because the cut leaves open whether it would have followed.
    QTest::newRow("a PDU cut inside an element: it stops, nothing is missing")
        << QByteArray("EXPLICIT") << ThreeBody << QByteArray("3009 020101 0101")
        << QByteArray("- T matched\na INTEGER matched\n- - stopped\n");
    // The SEQUENCE announces 9 octets and only 6 are present. All elements in it are whole, so
    // there is no stopped line, but c must not be called missing.
    QTest::newRow("a SEQUENCE the input ends inside: nothing after is missing")
        << QByteArray("EXPLICIT") << ThreeBody << QByteArray("3009 020101 0101FF")
        << QByteArray("- T matched\na INTEGER matched\nb BOOLEAN matched\n");
    QTest::newRow("an indefinite SEQUENCE without its end-of-contents: nothing is missing")
        << QByteArray("EXPLICIT") << ThreeBody << QByteArray("3080 020101")
        << QByteArray("- T matched\na INTEGER matched\n");
    QTest::newRow("SEQUENCE OF items")
        << QByteArray("EXPLICIT") << QByteArray("T ::= SEQUENCE OF R\nR ::= SEQUENCE { v INTEGER }")
        << QByteArray("300A 3003020101 3003020102")
        << QByteArray("- T matched\n[0] R matched\n[0].v INTEGER matched\n[1] R matched\n"
                      "[1].v INTEGER matched\n");
    // `03020284` has 2 unused bits and the octet 84, binary 10000100. Bits are counted from the
    // left, so bits 0 and 5 are set, giving digitalSignature and keyCertSign. The integer 2 is v3
    // and the enumerated 1 is green.
    QTest::newRow("named numbers, named bits and ENUMERATED items")
        << QByteArray("EXPLICIT")
        << QByteArray("T ::= SEQUENCE { v Version, k KeyUsage, e E }\n"
                      "Version ::= INTEGER { v1(0), v2(1), v3(2) }\n"
                      "KeyUsage ::= BIT STRING { digitalSignature(0), nonRepudiation(1),"
                      " keyCertSign(5) }\n"
                      "E ::= ENUMERATED { red(0), green(1) }")
        << QByteArray("300A 020102 03020284 0A0101")
        << QByteArray("- T matched\nv Version matched =v3\n"
                      "k KeyUsage matched =digitalSignature,keyCertSign\ne E matched =green\n");
    // The absent v has no element, so its default is shown on the line of the SEQUENCE that would
    // hold it. A component with a DEFAULT is not counted as missing.
    QTest::newRow("an absent DEFAULT component with its value")
        << QByteArray("EXPLICIT") << QByteArray("T ::= SEQUENCE { v INTEGER DEFAULT 0, a BOOLEAN }")
        << QByteArray("3003 010100")
        << QByteArray("- T matched defaults(v=0)\na BOOLEAN matched\n");
    QTest::newRow("a second top-level element is unexpected")
        << QByteArray("EXPLICIT") << QByteArray("T ::= INTEGER") << QByteArray("020101 020102")
        << QByteArray("- T matched\n- - unexpected\n");
}

void MatcherTest::rules() {
    QFETCH(QByteArray, tags);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, expected);
    QCOMPARE(MatchText(body, tags, hex), expected);
    // A cursor gives each element ElementPath's path, asked in list order or backwards.
    const Asn1Schema::Schema schema = LinkBody(body, tags);
    // The input is linked, scanned and matched again because MatchText returns only text, while
    // the cursors need the schema and the match themselves.
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex.toStdString());
    const Asn1Schema::MatchResult m =
        Asn1Schema::MatchElements(schema, schema.Find("T"), scan.List, scan.Statistics);
    // Two cursors are used so that each sees one steady direction. A cursor that depended on being
    // asked in list order would pass the first comparison and fail the second.
    Asn1Schema::PathCursor forward(schema, m), backward(schema, m);
    const size_t n = scan.List.size();
    // This loop covers the whole list, including the end-of-contents records that Render leaves
    // out. The backward index `n - 1 - i` cannot wrap, as i stays below n.
    for (size_t i = 0; i < n; ++i) {
        QCOMPARE(std::string(forward.Path(i)), Asn1Schema::ElementPath(schema, m, i));
        QCOMPARE(std::string(backward.Path(n - 1 - i)),
                 Asn1Schema::ElementPath(schema, m, n - 1 - i));
    }
}

// 100,000 nested values of a recursive type: every one matched, the deepest one's path names
// each level, without recursion on the input.
void MatcherTest::deepRecursiveType() {
    const int depth = 100000;
    const Asn1Schema::Schema schema = LinkBody("R ::= SEQUENCE { next R OPTIONAL }");
    // Indefinite lengths let each level have the same two octets, `3080`, closed by as many
    // `0000`. With definite lengths the headers would grow with the size of what they hold.
    const Asn1Ber::ScanResult scan =
        Asn1Ber::ScanAsn1Ber(QByteArray("3080").repeated(depth).toStdString() +
                             QByteArray("0000").repeated(depth).toStdString());
    const Asn1Schema::MatchResult m =
        Asn1Schema::MatchElements(schema, schema.Find("R"), scan.List, scan.Statistics);
    // The end-of-contents records are not counted as matched, so the count equals the depth and
    // not twice the depth.
    QCOMPARE(m.MatchedCount, int64_t(depth));
    QCOMPARE(m.UnexpectedCount, int64_t(0));
    // The openings come first in the list, so index depth - 1 is the deepest value.
    const std::string path = Asn1Schema::ElementPath(schema, m, size_t(depth - 1));
    // The outermost value has no name, so there are depth - 1 names of 4 letters with depth - 2
    // dots between them. For 100,000 levels that is 399,996 + 99,998 = 499,994, the same as 5 *
    // 99,999 - 1.
    QCOMPARE(path.size(), size_t(5 * (depth - 1) - 1));
    QCOMPARE(QByteArray::fromStdString(path.substr(0, 14)), QByteArray("next.next.next"));
}

// In the expected text a slash marks the step into a holder: `body/` is the outermost element
// inside body, and `body/n` a component of it. The last line lists the starting octet of each
// holder's contents.
void MatcherTest::contents_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QByteArray>("expected");
    // The contents start at octet 7: two octets of SEQUENCE header, three for the INTEGER and two
    // for the OCTET STRING header.
    QTest::newRow("OCTET STRING CONTAINING a type, a DEFAULT absent inside")
        << QByteArray("T ::= SEQUENCE { id INTEGER, body OCTET STRING (CONTAINING Inner) }\n"
                      "Inner ::= SEQUENCE { cA BOOLEAN DEFAULT FALSE, n INTEGER OPTIONAL }")
        << QByteArray("300A 020101 0405 3003020105")
        << QByteArray("- T matched\nid INTEGER matched\nbody OCTET STRING matched\n"
                      "body/ Inner matched defaults(cA=FALSE)\nbody/n INTEGER matched\nat 7\n");
    QTest::newRow("an open type inside an OCTET STRING, by the identifier beside it")
        << QByteArray("ALG ::= TYPE-IDENTIFIER\n"
                      "T ::= SEQUENCE { extnID ALG.&id({Known}),"
                      " extnValue OCTET STRING (CONTAINING ALG.&Type({Known}{@extnID})) }\n"
                      "Known ALG ::= { { Basic IDENTIFIED BY { 1 2 5 } } }\n"
                      "Basic ::= SEQUENCE { ca BOOLEAN DEFAULT FALSE }")
        << QByteArray("300B 06022A05 0405 30030101FF")
        << QByteArray("- T matched\nextnID OBJECT IDENTIFIER matched\n"
                      "extnValue OCTET STRING matched\nextnValue/ Basic matched\n"
                      "extnValue/ca BOOLEAN matched\nat 8\n");
    // `@alg.id`: the component id inside the value of alg, from the outside or relative.
    QTest::newRow("an open type by a dotted path")
        << DottedBody("@alg.id") << QByteArray("300D 300406022A05 04053003020107")
        << QByteArray("- T matched\nalg Alg matched\nalg.id OBJECT IDENTIFIER matched\n"
                      "key OCTET STRING matched\nkey/ Key matched\nkey/n INTEGER matched\nat 10\n");
    QTest::newRow("an open type by a relative dotted path")
        << DottedBody("@.alg.id") << QByteArray("300D 300406022A05 04053003020107")
        << QByteArray("- T matched\nalg Alg matched\nalg.id OBJECT IDENTIFIER matched\n"
                      "key OCTET STRING matched\nkey/ Key matched\nkey/n INTEGER matched\nat 10\n");
    // The OCTET STRING itself still matches, but without a row there is no type for its contents.
    // They are not opened, so no `key/` lines appear and `at` stands without a number.
    QTest::newRow("a dotted path to an identifier the table does not hold")
        << DottedBody("@alg.id") << QByteArray("300D 300406022A06 04053003020107")
        << QByteArray("- T matched\nalg Alg matched\nalg.id OBJECT IDENTIFIER matched\n"
                      "key OCTET STRING matched\nat\n");
    // The first contents start at 5, after two headers of two octets and the octet that counts
    // unused bits. The second start at 12, counted from the start of the whole input and not from
    // the BIT STRING's contents.
    QTest::newRow("a BIT STRING holding a key that holds an OCTET STRING's INTEGER")
        << QByteArray("T ::= SEQUENCE { key BIT STRING (CONTAINING Key) }\n"
                      "Key ::= SEQUENCE { n INTEGER, e OCTET STRING (CONTAINING INTEGER) }")
        << QByteArray("300D 030B00 3008 020101 0403020103")
        << QByteArray("- T matched\nkey BIT STRING matched\nkey/ Key matched\n"
                      "key/n INTEGER matched\nkey/e OCTET STRING matched\nkey/e/ INTEGER "
                      "matched\nat 5 12\n");
}

// The input's elements, then those inside each holder in the order found, and the octets at
// which the BER inside each holder starts.
void MatcherTest::contents() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, hex);
    QFETCH(QByteArray, expected);
    const Asn1Schema::Schema schema = LinkBody(body);
    QCOMPARE(Diagnostics(schema), QByteArray());
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex.toStdString());
    // The result keeps the input's own match in Outer and one entry in Inner for each holder
    // opened, including holders found inside other holders.
    const Asn1Schema::FullMatch full =
        Asn1Schema::MatchWithContents(schema, schema.Find("T"), scan.List, scan.Statistics);
    // The holder index -1 asks for a path in the input itself. The calls for the inner matches
    // pass the position in Inner instead.
    QByteArray out = Render(schema, scan.List, full.Outer,
                            [&](size_t i) { return Asn1Schema::FullPath(schema, full, -1, i); });
    // Each inner match has its own element list starting at 0, so an element is identified only by
    // the holder index and the element index together.
    for (size_t k = 0; k < full.Inner.size(); ++k)
        out += Render(schema, full.Inner[k].List, full.Inner[k].Match,
                      [&](size_t i) { return Asn1Schema::FullPath(schema, full, int(k), i); });
    out += "at";
    for (const Asn1Schema::InnerMatch& inner : full.Inner)
        out += " " + QByteArray::number(inner.Base);
    QCOMPARE(out + "\n", expected);
}

void MatcherTest::rankTypes_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("budget");
    QTest::addColumn<QByteArray>("expected");
    // A and D fit alike (A first, as given); B lacks s and meets an unexpected BOOLEAN; S has
    // another outer tag and is not tried.
    QTest::newRow("whole PDU") << QByteArray("3006 020101 0101FF") << 100
                               << QByteArray("A 1.00 3/3, D 1.00 3/3, B 0.00 2/3");
    // Within two records B meets nothing it lacks: all three tie, in the order given.
    QTest::newRow("a budget of two records") << QByteArray("3006 020101 0101FF") << 2
                                             << QByteArray("B 1.00 2/2, A 1.00 2/2, D 1.00 2/2");
    // The INTEGER fits no candidate's outer tag, and types that are not tried are left out of the
    // ranking instead of being listed with a low score, so the result is empty.
    QTest::newRow("the first element fits none") << QByteArray("020101") << 100 << QByteArray();
}

// Each fit is printed as name, score and matched/considered. The score is not simply that
// fraction: in the whole PDU row B matches 2 of 3 elements and still scores 0.00.
void MatcherTest::rankTypes() {
    QFETCH(QByteArray, hex);
    QFETCH(int, budget);
    QFETCH(QByteArray, expected);
    const Asn1Schema::Schema schema = LinkBody(
        "S ::= SET { a INTEGER }\nB ::= SEQUENCE { a INTEGER, s UTF8String }\n"
        "A ::= SEQUENCE { a INTEGER, b BOOLEAN }\nD ::= SEQUENCE { a INTEGER, b BOOLEAN }");
    const Asn1Ber::ScanResult scan = Asn1Ber::ScanAsn1Ber(hex.toStdString());
    // The order here is part of the test, because ties keep it. That is why B comes before A and D
    // once the budget makes all three equal.
    const std::vector<int> candidates{schema.Find("S"), schema.Find("B"), schema.Find("A"),
                                      schema.Find("D")};
    QByteArray out;
    // The budget limits how many records are considered, which shows in the second number: 3 for
    // the whole PDU, 2 when the budget is two.
    for (const Asn1Schema::TypeFit& fit :
         Asn1Schema::RankTypes(schema, candidates, scan.List, scan.Statistics, size_t(budget)))
        out += (out.isEmpty() ? "" : ", ") +
               QByteArray::fromStdString(schema.Types[size_t(fit.Type)].Name) + " " +
               QByteArray::number(fit.Score, 'f', 2) + " " + QByteArray::number(fit.Matched) + "/" +
               QByteArray::number(fit.Considered);
    QCOMPARE(out, expected);
}

// Rows and slots can be picked by name on the command line of the resulting program, as with other
// Qt Test programs, so row names should stay distinct within a slot.
QTEST_GUILESS_MAIN(MatcherTest)
#include "Matcher_test.moc"
