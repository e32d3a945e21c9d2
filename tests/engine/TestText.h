// Byte-exact conversions between the engine's 8-bit texts and QByteArray for comparisons.
#pragma once

#include <QByteArray>

#include <string>

inline QByteArray Q(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string S(const QByteArray& b) {
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}
