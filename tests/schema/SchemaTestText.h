// Helpers of the schema tests: a module text linked alone, a type of it as compact text, the
// diagnostics as lines.
#pragma once

#include "ModuleSet.h"
#include "SchemaDescribe.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace SchemaTest {

// The text wrapped in a module `M` with the given tag default, linked alone.
inline Asn1Schema::Schema LinkBody(const QByteArray& body, const QByteArray& tags = "EXPLICIT") {
    Asn1Schema::ModuleSet set;
    set.Add("t.asn",
            ("M DEFINITIONS " + tags + " TAGS ::= BEGIN\n" + body + "\nEND\n").toStdString());
    return set.Link();
}

inline QByteArray Diagnostics(const Asn1Schema::Schema& schema) {
    QByteArray out;
    for (const Asn1Schema::Diagnostic& d : schema.Diagnostics)
        out += QByteArray::fromStdString(d.ToString()) + "\n";
    return out;
}

// The type as compact text, or "(none)" when the schema has no such type.
inline QByteArray Shape(const Asn1Schema::Schema& schema, const char* type) {
    const int t = schema.Find(type);
    return t < 0 ? QByteArray("(none)")
                 : QByteArray::fromStdString(Asn1Schema::Describe(schema, t));
}

} // namespace SchemaTest
