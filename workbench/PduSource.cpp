/*
 * Recognises a PDU by the length and SHA-256 digest of its hex digits, so that the remembered file
 * name is answered only while the digits still match.
 */
#include "PduSource.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>

void TPduSource::Remember(const QString& fileName, std::string_view hexDigits) {
    FileName = fileName;
    PduDigest = Digest(hexDigits);
    DigitCount = hexDigits.size();
}

void TPduSource::Forget() {
    FileName.clear();
    PduDigest.clear();
    DigitCount = 0;
}

QString TPduSource::NameFor(std::string_view hexDigits) const {
    // The length is compared first, so digits of another length are not hashed at all.
    if (FileName.isEmpty() || hexDigits.size() != DigitCount) return {};
    return Digest(hexDigits) == PduDigest ? FileName : QString();
}

// The digest of the digits in upper case, fed in blocks so that no copy of the whole
// PDU is made.
QByteArray TPduSource::Digest(std::string_view hexDigits) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::array<char, 4096> block{};
    while (!hexDigits.empty()) {
        // 5000 digits go in as blocks of 4096 and 904.
        const size_t count = std::min(block.size(), hexDigits.size());
        for (size_t i = 0; i < count; ++i) {
            const char c = hexDigits[i];
            // Only a to f change, so "3a" and "3A" give one digest.
            block[i] = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        hash.addData(QByteArrayView(block.data(), static_cast<qsizetype>(count)));
        hexDigits.remove_prefix(count);
    }
    return hash.result();
}
