// Each problem of a module text gives one message, `file:line:column: message`, at the token
// where it is, and the module still gives every type it could read.
#include "SchemaTestText.h"

#include <QtTest>

using namespace SchemaTest;

namespace {

QByteArray Nested(int levels) {
    QByteArray text = "M DEFINITIONS ::= BEGIN\nT ::= ";
    for (int i = 0; i < levels; ++i)
        text += "SEQUENCE { a ";
    text += "NULL";
    for (int i = 0; i < levels; ++i)
        text += " }";
    return text + "\nU ::= NULL\nEND\n";
}

} // namespace

class SchemaErrorsTest : public QObject {
    Q_OBJECT
private slots:
    void messages_data();
    void messages();
    void warnings_data();
    void warnings();
};

void SchemaErrorsTest::messages_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("readable"); // types that must still be there, by name
    auto row = [](const char* name, const QByteArray& text, const char* expected,
                  const char* readable) {
        QTest::newRow(name) << text << QByteArray(expected) << QByteArray(readable);
    };
    const QByteArray head = "M DEFINITIONS ::= BEGIN\n";
    row("a word after the component list",
        head + "T ::= SEQUENCE { a INTEGER DEFAULT 0 OPTIONAL }\nU ::= NULL\nEND\n",
        "t.asn:2:38: expected '}' after component list, found 'OPTIONAL'\n", "U");
    row("a word after the alternatives",
        head + "T ::= CHOICE { a INTEGER OPTIONAL }\nU ::= NULL\nEND\n",
        "t.asn:2:26: expected '}' after alternative list, found 'OPTIONAL'\n", "U");
    row("a number where a type belongs", head + "T ::= SEQUENCE { a 5 }\nU ::= NULL\nEND\n",
        "t.asn:2:20: expected a type, found '5'\n", "U");
    row("a component without a name", head + "U ::= NULL\nT ::= SET { INTEGER }\nEND\n",
        "t.asn:3:13: expected a component name, found 'INTEGER'\n", "U");
    row("no ::= after a type assignment", head + "T INTEGER\nU ::= NULL\nEND\n",
        "t.asn:3:1: expected '::=' after 'T INTEGER', found 'U'\n", "U");
    row("a tag without a number", head + "T ::= [X] INTEGER\nU ::= NULL\nEND\n",
        "t.asn:2:8: expected a tag number, found 'X'\n", "U");
    row("an unbalanced parenthesis", head + "T ::= INTEGER (0..5\nU ::= NULL\nEND\n",
        "t.asn:2:15: unbalanced '(': no matching ')'\n", "U");
    row("an unbalanced brace of an object set", head + "S C ::= { a | b\nU ::= NULL\nEND\n",
        "t.asn:2:9: unbalanced '{': no matching '}'\n", "U");
    // The column counts octets; the line after a comment of three lines is the fifth.
    row("line numbers after a block comment of several lines",
        head + "/* one\n two /* nested\n */ three */ T ::= BOOLEAN\nV ::= SEQUENCE { a }\nEND\n",
        "t.asn:5:20: expected a type, found '}'\n", "T");
    row("line numbers after line comments",
        head + "-- one -- T ::= NULL -- two\n--\nV ::= [1] 7\nEND\n",
        "t.asn:4:11: expected a type, found '7'\n", "T");
    row("a comment without its end", head + "T ::= NULL\n/* open\nEND\n",
        "t.asn:3:1: unterminated comment\n", "T");
    row("a string without its end", head + "T ::= NULL\nv UTF8String ::= \"open\nEND\n",
        "t.asn:3:18: unterminated string\n", "T");
    row("characters that start no token", head + "T ::= NULL \xC2\xA7\nU ::= NULL\nEND\n",
        "t.asn:2:12: expected an assignment, found '\\xC2\\xA7'\n", "T U");
    row("a module without END", head + "T ::= NULL\n",
        "t.asn:3:1: expected 'END' at the end of module 'M', found end of text\n", "T");
    row("the next module before END",
        head + "T ::= NULL\nU ::= INTEGER (\nN DEFINITIONS ::= BEGIN V ::= NULL END\n",
        "t.asn:3:15: unbalanced '(': no matching ')'\n"
        "t.asn:4:1: expected 'END' at the end of module 'M', found 'N'\n",
        "T N.V");
    row("text that is no module", "\x01\x02 junk\nM DEFINITIONS ::= BEGIN T ::= NULL END\n",
        "t.asn:1:1: expected a module name, found '\\x01\\x02'\n", "T");
    row("imports without FROM", head + "IMPORTS A, B;\nT ::= NULL\nEND\n",
        "t.asn:2:13: expected 'FROM' after the imported symbols, found ';'\n", "T");
    row("a module header without DEFINITIONS", "M ::= BEGIN T ::= NULL END\n",
        "t.asn:1:3: expected 'DEFINITIONS' after the module name, found '::='\n", "T");
    row("nesting too deep", Nested(300), "t.asn:2:2607: nesting too deep\n", "U");
    row("nesting at the cap", Nested(199), "", "T U");
}

void SchemaErrorsTest::messages() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, readable);
    Asn1Schema::ModuleSet set;
    set.Add("t.asn", text.toStdString());
    const Asn1Schema::Schema schema = set.Link();
    QCOMPARE(Diagnostics(schema), expected);
    for (const QByteArray& name : readable.split(' '))
        QVERIFY2(schema.Find(name.toStdString()) >= 0, name.constData());
}

// What the linker cannot evaluate: one warning a row, and the type still there.
void SchemaErrorsTest::warnings_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");
    auto row = [](const char* name, const char* body, const char* expected) {
        QTest::newRow(name) << QByteArray(body) << QByteArray(expected);
    };
    row("a field of no class", "T ::= SEQUENCE { a NOCLASS.&Type }",
        "t.asn:2:20: warning: 'NOCLASS' is not a class, 'NOCLASS.&Type' is read as ANY\n");
    row("a field the class does not have",
        "C ::= CLASS { &id INTEGER }\nT ::= SEQUENCE { a C.&Type }",
        "t.asn:3:20: warning: class 'C' has no field '&Type', read as ANY\n");
    row("EXCEPT in an object set",
        "C ::= CLASS { &id INTEGER UNIQUE, &T }\nS C ::= { { &id 1, &T NULL } EXCEPT { &id 1, &T "
        "NULL } }\n"
        "T ::= SEQUENCE { id C.&id({S}), v C.&T({S}{@id}) }",
        "t.asn:3:30: warning: 'EXCEPT' in an object set is not evaluated\n");
    row("an object not in its class's syntax",
        "C ::= CLASS { &id INTEGER UNIQUE, &T } WITH SYNTAX { ID &id TYPE &T }\n"
        "S C ::= { { ID 1 KIND NULL } }\nT ::= SEQUENCE { id C.&id({S}), v C.&T({S}{@id}) }",
        "t.asn:3:18: warning: expected 'TYPE' in the syntax of class 'C', found 'KIND'\n");
    row("too many actual parameters", "P{X} ::= SEQUENCE { x X }\nT ::= P{INTEGER, BOOLEAN}",
        "t.asn:3:7: warning: 'P' takes 1 parameter, found 2\n");
    row("actual parameters of a plain type", "U ::= NULL\nT ::= SEQUENCE { u U{INTEGER} }",
        "t.asn:3:20: warning: 'U' takes no parameters\n");
    row("a selection of no alternative",
        "v INTEGER ::= 1\nT ::= SEQUENCE { a v < C }\nC ::= CHOICE { b NULL }",
        "t.asn:3:20: warning: 'v <' selects no alternative of a CHOICE\n");
    row("a class used as a type",
        "C ::= CLASS { &id INTEGER }\nT ::= SEQUENCE { a D }\nD ::= SET OF C",
        "t.asn:4:14: warning: 'C' is not a type\n");
    row("a tag number nobody defines", "T ::= [APPLICATION n] NULL",
        "t.asn:2:7: warning: the tag number 'n' is not known\n");
    row("a named number nobody defines", "T ::= INTEGER { a(1), b(unknown) }",
        "t.asn:2:23: warning: the number of 'b' is not known\n");
    row("COMPONENTS OF a type that is no SEQUENCE",
        "T ::= SEQUENCE { COMPONENTS OF U, a NULL }\nU ::= INTEGER",
        "t.asn:2:7: warning: COMPONENTS OF 'U' needs a SEQUENCE type, it is left out\n");
    row("a name defined twice", "T ::= NULL\nT ::= INTEGER",
        "t.asn:3:1: warning: 'T' is defined again in module 'M', this one is not used\n");
    row("a MACRO", "OLD MACRO ::= BEGIN TYPE NOTATION ::= \"x\" END\nT ::= NULL",
        "t.asn:2:1: warning: the MACRO 'OLD' is not read\n");
}

void SchemaErrorsTest::warnings() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    const Asn1Schema::Schema schema = LinkBody(body);
    QCOMPARE(Diagnostics(schema), expected);
    QVERIFY(schema.Find("T") >= 0);
    QVERIFY(!schema.HasErrors());
}

QTEST_GUILESS_MAIN(SchemaErrorsTest)
#include "SchemaErrors_test.moc"
