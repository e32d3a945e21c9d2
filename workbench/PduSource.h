// TPduSource: the file the memo's PDU came from, for as long as the memo holds that PDU.
// The main window remembers it when it opens a file, and names it in the titles of the
// result windows decoded from it; a PDU typed, pasted or edited after opening has none.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string_view>

class TPduSource {
public:
    // Remembers that the PDU of these hex digits came from the file fileName.
    void Remember(const QString& fileName, std::string_view hexDigits);
    void Forget();
    // The remembered file's name when hexDigits are its PDU's (letter case aside);
    // empty otherwise.
    QString NameFor(std::string_view hexDigits) const;

private:
    // Only a digest is kept: the memo already holds the digits, and a large PDU need
    // not be held twice.
    static QByteArray Digest(std::string_view hexDigits);

    QString FileName;
    QByteArray PduDigest;
    size_t DigitCount = 0;
};
