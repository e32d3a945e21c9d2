// Result documents for the viewer's tests, made by the engine from hex the
// way the program makes them.
#pragma once

#include "Asn1Ber.h"
#include "ResultTree.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <string>

inline std::string DecodedDocument(const QString& hex) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex.toStdString(), document)) qFatal("the engine made no document");
    return document;
}

// Loads the document of a PDU into a tree; iniTree false leaves the subtrees
// of the top-level rows unbuilt.
inline void LoadTree(TResultTree& tree, const QString& hex, bool iniTree = true) {
    TResultTreeOptions options;
    options.IniTree = iniTree;
    if (tree.LoadText(DecodedDocument(hex), options) != TLoadStatus::Ok)
        qFatal("the document did not load");
}

inline QString Repeat(const char* piece, int count) {
    return QString::fromLatin1(piece).repeated(count);
}

// The sample certificate's hex digits in capitals, without line breaks.
inline QString CertificateHex() {
    QFile sample(QStringLiteral(SAMPLES_DIR "/certificate.hex"));
    if (!sample.open(QIODevice::ReadOnly)) qFatal("sample missing");
    QString certificate;
    for (QChar c : QString::fromLatin1(sample.readAll()))
        if (c.isLetterOrNumber()) certificate += c.toUpper();
    return certificate;
}
