// Result documents and options for the row tree's tests: documents the engine
// writes for a hex text, hand-written ones, and lookups of rows by name.
#pragma once

#include "ResultTree.h"

#include "Asn1Ber.h"

#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>

// The result document the engine writes for a hex text.
inline std::string Decoded(const std::string& hex) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) qFatal("decoding failed");
    return document;
}

// A document with the given element lines between the root tags.
inline std::string Wrapped(const std::string& lines, const std::string& root = "ASN1_BER_DECODER") {
    return "<" + root + ">\r\n" + lines +
           "<TRELMARK_INFORMATION>\r\n<DECODER_STATISTICS>\r\n"
           "<INPUT_DATA_LENGTH>0</INPUT_DATA_LENGTH>\r\n</DECODER_STATISTICS>\r\n"
           "</TRELMARK_INFORMATION>\r\n</" +
           root + ">\r\n";
}

inline TResultTreeOptions Options(bool iniTree = true, int32_t threshold = 500, bool root = true) {
    TResultTreeOptions o;
    o.IniTree = iniTree;
    o.IniThreshold = threshold;
    o.Root = root;
    return o;
}

// The first node whose element has this name, in row order; -1 when none.
inline int32_t NodeNamed(const TResultTree& tree, std::string_view name) {
    for (int32_t n = 0; n < tree.RowCount(); ++n)
        if (tree.Row(n).Element.name() == name) return n;
    return -1;
}

inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first element named name in the document, for the accessor cases.
inline pugi::xml_node ParsedElement(pugi::xml_document& doc, const char* xml) {
    doc.load_string(xml);
    return doc.document_element();
}

Q_DECLARE_METATYPE(TLoadStatus)
