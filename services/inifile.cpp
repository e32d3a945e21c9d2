#include "inifile.h"

#include "atomicwrite.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

// The Debian build of SimpleIni is a template header whose bodies are only
// compiled with SI_IMPLEMENTATION; this file is the one place that includes it.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <string>

namespace {

// The largest file read: a real configuration holds a few kilobytes.
constexpr qint64 MaxFileSize = 1 << 20;

// Whether a character may stand in an INI text: no NUL and no control
// characters but the line and page breaks, tabs, and the old end-of-file mark.
bool IsTextChar(char16_t c) {
    if (c >= 0x20) return true;
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A;
}

bool IsText(QByteArrayView data) {
    return std::all_of(data.begin(), data.end(),
                       [](char c) { return IsTextChar(static_cast<unsigned char>(c)); });
}

bool IsText(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return IsTextChar(c.unicode()); });
}

// The encoding a byte order mark names: UTF-16 in either byte order, else
// 8-bit text (UTF-8 or a code page), which is read as it is.
QStringConverter::Encoding EncodingOf(const QByteArray& data) {
    if (data.startsWith("\xFF\xFE")) return QStringConverter::Utf16LE;
    if (data.startsWith("\xFE\xFF")) return QStringConverter::Utf16BE;
    return QStringConverter::Utf8;
}

// UTF-16 text with its byte order mark as UTF-8; nullopt when it is not
// whole UTF-16 (an odd length, a broken surrogate pair).
std::optional<QByteArray> Utf16ToUtf8(const QByteArray& data, QStringConverter::Encoding encoding) {
    if (data.size() % 2 != 0) return std::nullopt;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(data).sliced(2));
    if (decoder.hasError() || !text.isValidUtf16() || !IsText(text)) return std::nullopt;
    return text.toUtf8();
}

// Up to limit octets of a file, in pieces: a read of the whole limit at once
// would take a mebibyte of memory for every file of a few hundred octets.
QByteArray ReadAtMost(QFile& file, qint64 limit) {
    QByteArray data;
    while (data.size() < limit) {
        const QByteArray piece = file.read(std::min<qint64>(limit - data.size(), 64 * 1024));
        if (piece.isEmpty()) break;
        data += piece;
    }
    return data;
}

bool IsCommentLine(const QByteArray& line) {
    return line.startsWith(';') || line.startsWith('#');
}

bool IsEntryLine(const QByteArray& line) {
    return (line.startsWith('[') && line.contains(']')) || line.contains('=');
}

// The lines of a text as the parser sees them: a CR alone ends a line as LF does.
QList<QByteArray> TextLines(const QByteArray& data) {
    QByteArray unified = data;
    unified.replace('\r', '\n');
    return unified.split('\n');
}

// The comment lines after the last section or key line, trimmed.
QList<QByteArray> TrailingCommentLines(const QByteArray& data) {
    QList<QByteArray> comments;
    for (const QByteArray& raw : TextLines(data)) {
        const QByteArray line = raw.trimmed();
        if (IsCommentLine(line))
            comments.append(line);
        else if (IsEntryLine(line))
            comments.clear();
    }
    return comments;
}

bool EndsWithLines(const QByteArray& text, const QList<QByteArray>& tail) {
    QList<QByteArray> lines;
    for (const QByteArray& raw : TextLines(text))
        if (!raw.trimmed().isEmpty()) lines.append(raw.trimmed());
    if (lines.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), lines.end() - tail.size());
}

std::string Bytes(const QString& text) {
    return text.toUtf8().toStdString();
}

bool IsUtf8(QByteArrayView octets) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(octets);
    return !decoder.hasError();
}

// A value's text: UTF-8 when its octets are UTF-8, else each octet as the character of
// that code (an 8-bit code page), so that the text maps back to the same octets.
// A byte order mark at the start of a value is a character of the value, not a mark.
QString ValueText(QByteArrayView octets) {
    if (!IsUtf8(octets)) return QString::fromLatin1(octets);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(octets);
}

} // namespace

struct TIniText::TImpl {
    CSimpleIniA Ini{false, false, false};
    QByteArray Trailer;
    // UTF-16 files are written back as UTF-16 with their byte order mark.
    QStringConverter::Encoding Encoding = QStringConverter::Utf8;
    // An 8-bit text that is not UTF-8: new values go in as one octet per character
    // where they can.
    bool CodePage = false;

    // Octets that happen to be UTF-8 would be read back as UTF-8: such a
    // value is written as UTF-8 in the first place.
    QByteArray Octets(const QString& value) const {
        const bool fits =
            std::all_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x100; });
        if (!CodePage || !fits) return value.toUtf8();
        const QByteArray octets = value.toLatin1();
        return IsUtf8(octets) ? value.toUtf8() : octets;
    }
};

TIniText::TIniText() : Impl(std::make_unique<TImpl>()) {
    Impl->Ini.SetSpaces(false);
}

TIniText::~TIniText() = default;

bool TIniText::Load(const QByteArray& raw) {
    Impl->Ini.Reset();
    Impl->Trailer.clear();
    Impl->Encoding = QStringConverter::Utf8;
    Impl->CodePage = false;
    const QStringConverter::Encoding encoding = EncodingOf(raw);
    // The parser stops at the first NUL: a text that holds one, or is no text
    // at all, would be read in part and then written back cut short.
    const std::optional<QByteArray> text = encoding == QStringConverter::Utf8
                                               ? (IsText(raw) ? std::optional(raw) : std::nullopt)
                                               : Utf16ToUtf8(raw, encoding);
    if (!text) return false;
    const QByteArray& data = *text;
    if (Impl->Ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0) {
        Impl->Ini.Reset();
        return false;
    }
    // SimpleIni keeps a comment only when a section or key follows it, or as
    // the comment that opens the file. The comments after the last entry that
    // it dropped are kept here and appended on save.
    const QList<QByteArray> trailing = TrailingCommentLines(data);
    if (!EndsWithLines(Save(), trailing)) Impl->Trailer = trailing.join('\n') + '\n';
    Impl->Encoding = encoding;
    Impl->CodePage = !IsUtf8(data);
    return true;
}

bool TIniText::LoadFile(const QString& path, QString* problem) {
    const auto fail = [this, problem](const QString& why) {
        if (problem) *problem = why;
        Load(QByteArray());
        return false;
    };
    QFile file(path);
    if (!file.exists()) return Load(QByteArray());
    // Only a regular file of a bounded size is read: a device never ends and
    // a pipe may never deliver.
    const QFileInfo info(path);
    if (!info.isFile()) return fail(QStringLiteral("not a regular file"));
    if (info.size() > MaxFileSize) return fail(QStringLiteral("larger than 1 MiB"));
    if (!file.open(QIODevice::ReadOnly)) return fail(file.errorString());
    if (file.isSequential()) return fail(QStringLiteral("not a regular file"));
    const QByteArray data = ReadAtMost(file, MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    if (data.size() > MaxFileSize) return fail(QStringLiteral("larger than 1 MiB"));
    if (!Load(data)) return fail(QStringLiteral("not a text file"));
    return true;
}

QByteArray TIniText::Save() const {
    std::string out;
    if (Impl->Ini.Save(out, false) < 0) return QByteArray();
    QByteArray data = QByteArray::fromStdString(out);
    if (!Impl->Trailer.isEmpty()) data += "\n" + Impl->Trailer;
    // An 8-bit text whose first key begins with the octets of a byte order
    // mark would be read back as UTF-16, or lose them: a blank line first.
    if (Impl->Encoding == QStringConverter::Utf8 &&
        (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF") ||
         data.startsWith("\xEF\xBB\xBF")))
        data.prepend('\n');
    if (Impl->Encoding == QStringConverter::Utf8) return data;
    QStringEncoder encoder(Impl->Encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(data));
}

namespace {

// Writes data over an existing regular file. The old length is cut off only
// after the whole text is written; when a write fails part way (a full disk)
// the old octets are put back, which fit in the space they took before.
bool WriteInPlace(const QString& path, const QByteArray& data, QString& problem) {
    if (!QFileInfo(path).isFile()) return false;
    problem.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        problem = file.errorString();
        return false;
    }
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        problem = file.errorString();
        return false;
    }
    if (file.seek(0) && WriteAndFlush(file, data, &problem) && file.resize(data.size()) &&
        SyncToDisk(file, &problem))
        return true;
    if (problem.isEmpty()) problem = file.errorString();
    if (file.seek(0) && WriteAndFlush(file, old)) file.resize(old.size());
    return false;
}

} // namespace

bool TIniText::SaveFile(const QString& path, QString* problem) const {
    const QByteArray data = Save();
    QString why;
    bool opened = false;
    if (WriteFileAtomically(path, data, &why, &opened)) return true;
    // A folder that refuses the new file beside the old one: the old file
    // itself may still be writable. After a failed write (a full disk) the
    // old file is left alone.
    if (!opened && WriteInPlace(path, data, why)) return true;
    if (problem) *problem = why;
    return false;
}

bool TIniText::HasSection(const QString& section) const {
    return Impl->Ini.GetSectionSize(Bytes(section).c_str()) >= 0;
}

QStringList TIniText::Keys(const QString& section) const {
    CSimpleIniA::TNamesDepend names;
    if (!Impl->Ini.GetAllKeys(Bytes(section).c_str(), names)) return {};
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList keys;
    for (const CSimpleIniA::Entry& name : names)
        if (IsUtf8(name.pItem)) keys << ValueText(name.pItem);
    return keys;
}

std::optional<QString> TIniText::Value(const QString& section, const QString& key) const {
    const char* value = Impl->Ini.GetValue(Bytes(section).c_str(), Bytes(key).c_str(), nullptr);
    if (!value) return std::nullopt;
    return ValueText(value);
}

// Control characters, line breaks among them, would add lines to the file or
// make it a file that is no text; the INI line drops blanks at either end.
static QString OneLine(const QString& value) {
    QString line = value;
    for (QChar& c : line)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && line[end - 1] == QLatin1Char(' '))
        --end;
    return line.mid(begin, end - begin);
}

void TIniText::SetValue(const QString& section, const QString& key, const QString& value) {
    const QString line = OneLine(value);
    // A value set to the text it was read as keeps its octets, whatever their encoding.
    if (Value(section, key) == line) return;
    Impl->Ini.SetValue(Bytes(section).c_str(), Bytes(key).c_str(),
                       Impl->Octets(line).toStdString().c_str(), nullptr, true);
}

void TIniText::RemoveKey(const QString& section, const QString& key) {
    Impl->Ini.Delete(Bytes(section).c_str(), Bytes(key).c_str(), false);
}
