// Texts no module author writes: deep nesting, long chains, junk, a large text. Each is read
// to its end without a crash and without recursion that follows the input, with a bounded
// number of messages.
#include "SchemaTestText.h"

#include <QtTest>

using namespace SchemaTest;

namespace {

QByteArray Module(const QByteArray& body) {
    return "M DEFINITIONS ::= BEGIN\n" + body + "\nEND\n";
}

// Appends n copies of the link text to the first text, with %1 as the index and %2 as the next
// one. With n = 3, "R%1 ::= R%2" gives R0 to R2, the last pointing at R3, which the caller has to
// supply. With n = 0 just the first text comes back.
QByteArray Chain(const char* first, const char* link, int n) {
    QByteArray out = first;
    for (int i = 0; i < n; ++i)
        out += QByteArray(link)
                   .replace("%1", QByteArray::number(i))
                   .replace("%2", QByteArray::number(i + 1));
    return out;
}

QByteArray FirstDiagnostic(const Asn1Schema::Schema& s) {
    return s.Diagnostics.empty() ? QByteArray()
                                 : QByteArray::fromStdString(s.Diagnostics[0].ToString());
}

} // namespace

// The table rows pair a hostile text with its first message and a type that has to survive it;
// texts() also describes the top-level types, so that step meets the long chains too. The
// remaining tests compare the complete list of messages and bound the number of types where
// expansion could explode.
class SchemaRobustTest : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void largeText();
    void expansionsDoublingAtEveryLevel();
    void namedActualsExpandOnce();
};

void SchemaRobustTest::texts_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("first"); // the first diagnostic, empty for none
    QTest::addColumn<QByteArray>("type");  // a type that must be there
    // The brace in column 16 opens the SEQUENCE; the one in column 17 stands where a component
    // name belongs.
    QTest::newRow("100,000 open braces")
        << Module("T ::= NULL\nU ::= SEQUENCE " + QByteArray(100000, '{'))
        << QByteArray("t.asn:3:17: expected a component name, found '{'") << QByteArray("T");
    // Two neighbouring brackets are read as one token, the one that closes a version group, and so
    // the message quotes both.
    QTest::newRow("100,000 close brackets")
        << Module("T ::= NULL " + QByteArray(100000, ']'))
        << QByteArray("t.asn:2:12: expected an assignment, found ']]'") << QByteArray("T");
    // U comes after the broken assignment and must still be found, so reading has to resume at the
    // next assignment.
    QTest::newRow("100,000 open parentheses")
        << Module("T ::= INTEGER " + QByteArray(100000, '(') + "\nU ::= NULL")
        << QByteArray("t.asn:2:15: unbalanced '(': no matching ')'") << QByteArray("U");
    // Each level is 13 characters long and the first starts in column 7. Column 2607 is 7 + 200 *
    // 13, the start of the 201st SEQUENCE, so 200 levels are accepted.
    QTest::newRow("100,000 nested SEQUENCE types")
        << Module("T ::= " + Chain("", "SEQUENCE { a ", 100000) + "NULL" + QByteArray(100000, '}') +
                  "\nU ::= NULL")
        << QByteArray("t.asn:2:2607: nesting too deep") << QByteArray("U");
    QTest::newRow("100,000 nested values")
        << Module("v INTEGER ::= " + QByteArray(100000, '{') + "\nU ::= NULL")
        << QByteArray("t.asn:2:15: unbalanced '{': no matching '}'") << QByteArray("U");
    // The first Chain() call has n = 0 and yields just "T0 ::= T1", whose T1 is never assigned.
    // That supplies the expected first message ahead of the long chain, which ends properly at
    // INTEGER.
    QTest::newRow("a chain of 50,000 references")
        << Module(Chain("T0 ::= T1\n", "T%2 ::= T%1\n", 0) + Chain("", "R%1 ::= R%2\n", 50000) +
                  "R50000 ::= INTEGER")
        << QByteArray("t.asn:2:8: warning: 'T1' is not defined") << QByteArray("R0");
    QTest::newRow("a chain of 20,000 COMPONENTS OF")
        << Module(Chain("", "C%1 ::= SEQUENCE { COMPONENTS OF C%2, f%1 NULL }\n", 20000) +
                  "C20000 ::= SEQUENCE { last INTEGER }")
        << QByteArray(
               "t.asn:18588:12: warning: COMPONENTS OF brings in more than 1000000 components,"
               " the rest is left out")
        << QByteArray("C0");
    QTest::newRow("a chain of 50,000 value references")
        << Module(Chain("", "v%1 INTEGER ::= v%2\n", 50000) +
                  "v50000 INTEGER ::= 1\nT ::= [v0] NULL")
        << QByteArray("t.asn:50003:7: warning: the tag number 'v0' is not known")
        << QByteArray("T");
    // Each level wraps the actual in another SEQUENCE OF, so no earlier expansion can be reused
    // and the depth limit has to end it.
    QTest::newRow("a parameterised type expanding itself without end")
        << Module("P{X} ::= SEQUENCE { x X, deeper P{SEQUENCE OF X} OPTIONAL }\nT ::= P{INTEGER}")
        << QByteArray(
               "t.asn:2:33: warning: 'P' is expanded more than 32 deep, the rest stays undefined")
        << QByteArray("T");
    QByteArray junk;
    for (int i = 0; i < 1 << 20; ++i)
        junk += char((i * 2654435761u) >> 24);
    QTest::newRow("a megabyte of binary junk")
        << junk << QByteArray("t.asn:1:1: expected a module name, found '\\x00\\x9E'")
        << QByteArray();
}

void SchemaRobustTest::texts() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, type);
    // LinkBody() is not used here because the texts bring their own module header, or none at all
    // in the case of the junk.
    Asn1Schema::ModuleSet set;
    set.Add("t.asn", text.toStdString());
    const Asn1Schema::Schema schema = set.Link();
    QCOMPARE(FirstDiagnostic(schema), first);
    QVERIFY(schema.Diagnostics.size() <= 1000);
    if (!type.isEmpty()) QVERIFY(schema.Find(type.toStdString()) >= 0);
    for (const Asn1Schema::Schema::Entry& e : schema.TopLevel)
        QVERIFY(!Asn1Schema::Describe(schema, e.Type).empty());
}

// A parameterised type whose two components each expand it with an actual that is new at
// every level: without a bound the expansions double at each of 32 levels.
void SchemaRobustTest::expansionsDoublingAtEveryLevel() {
    Asn1Schema::ModuleSet set;
    set.Add("t.asn",
            Module("P{X} ::= SEQUENCE { x X, a P{SEQUENCE OF X} OPTIONAL, b P{SET OF X} OPTIONAL }"
                   "\nT ::= P{INTEGER}")
                .toStdString());
    const Asn1Schema::Schema schema = std::move(set).Link();
    // Each of the two uses of P is reported once for its place in the text, however many
    // expansions reach the limit there. The third message comes from the limit on the total,
    // without which 32 doublings would mean over four billion expansions.
    QCOMPARE(Diagnostics(schema),
             QByteArray("t.asn:2:28: warning: 'P' is expanded more than 32 deep, the rest stays "
                        "undefined\n"
                        "t.asn:2:57: warning: 'P' is expanded more than 32 deep, the rest stays "
                        "undefined\n"
                        "t.asn:2:28: warning: parameterised types expand to more than 100208 "
                        "types, 'P' and the rest stay undefined\n"));
    QVERIFY(schema.Types.size() < 200000);
    QVERIFY(schema.Find("T") >= 0);
}

// An actual parameter that names a value of the module is the same actual at every level of
// the expansion: one expansion, not one per level and component.
void SchemaRobustTest::namedActualsExpandOnce() {
    Asn1Schema::ModuleSet set;
    set.Add("t.asn", Module("t INTEGER ::= 5\n"
                            "L{v} ::= SEQUENCE { head INTEGER, a L{t} OPTIONAL, b L{t} OPTIONAL }\n"
                            "T ::= L{t}")
                         .toStdString());
    const Asn1Schema::Schema schema = std::move(set).Link();
    QCOMPARE(Diagnostics(schema), QByteArray());
    QVERIFY(schema.Types.size() < 100);
}

// About 10 MB of modules, each a copy with its own name: every one is read.
void SchemaRobustTest::largeText() {
    const QByteArray one =
        "M%1 DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
        "T ::= SEQUENCE { a INTEGER (0..9), b CHOICE { x NULL, y BOOLEAN } OPTIONAL, ... }\n"
        "U ::= SET OF T\nid OBJECT IDENTIFIER ::= { 1 2 %1 }\nEND\n";
    QByteArray text;
    int modules = 0;
    // The counter is raised after use, so the modules run from M0 to M(modules - 1), and the
    // counter ends as their number.
    while (text.size() < 10 * 1024 * 1024)
        text += QByteArray(one).replace("%1", QByteArray::number(modules++));
    Asn1Schema::ModuleSet set;
    set.Add("big.asn", text.toStdString());
    const Asn1Schema::Schema schema = std::move(set).Link();
    QCOMPARE(Diagnostics(schema), QByteArray());
    QCOMPARE(schema.Modules.size(), size_t(modules));
    // T exists in each module, so the lookup needs the module name. Automatic tagging numbers the
    // components from 0; b becomes EXPLICIT because a CHOICE has no tag of its own that could be
    // replaced.
    QCOMPARE(
        Shape(schema, ("M" + QByteArray::number(modules - 1) + ".T").constData()),
        QByteArray("SEQUENCE { a [0] IMPLICIT INTEGER, b [1] EXPLICIT CHOICE { x [0] IMPLICIT NULL,"
                   " y [1] IMPLICIT BOOLEAN } OPTIONAL, ... }"));
}

QTEST_GUILESS_MAIN(SchemaRobustTest)
#include "SchemaRobust_test.moc"
