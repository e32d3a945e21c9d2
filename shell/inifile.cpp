#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The Debian build of SimpleIni is a template header whose bodies are only
// compiled with SI_IMPLEMENTATION; this file is the one place that includes it.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <string>

namespace {

bool IsCommentLine(const QByteArray& line) {
    return line.startsWith(';') || line.startsWith('#');
}

bool IsEntryLine(const QByteArray& line) {
    return (line.startsWith('[') && line.contains(']')) || line.contains('=');
}

// The comment lines after the last section or key line, trimmed.
QList<QByteArray> TrailingCommentLines(const QByteArray& data) {
    QList<QByteArray> comments;
    for (const QByteArray& raw : data.split('\n')) {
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
    for (const QByteArray& raw : text.split('\n'))
        if (!raw.trimmed().isEmpty()) lines.append(raw.trimmed());
    if (lines.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), lines.end() - tail.size());
}

std::string Bytes(const QString& text) {
    return text.toUtf8().toStdString();
}

} // namespace

struct TIniText::TImpl {
    CSimpleIniA Ini{false, false, false};
    QByteArray Trailer;
};

TIniText::TIniText() : Impl(std::make_unique<TImpl>()) {
    Impl->Ini.SetSpaces(false);
}

TIniText::~TIniText() = default;

bool TIniText::Load(const QByteArray& data) {
    Impl->Ini.Reset();
    Impl->Trailer.clear();
    if (Impl->Ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0) {
        Impl->Ini.Reset();
        return false;
    }
    // SimpleIni keeps a comment only when a section or key follows it, or as
    // the comment that opens the file. The comments after the last entry that
    // it dropped are kept here and appended on save.
    const QList<QByteArray> trailing = TrailingCommentLines(data);
    if (!EndsWithLines(Save(), trailing)) Impl->Trailer = trailing.join('\n') + '\n';
    return true;
}

bool TIniText::LoadFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) return Load(QByteArray());
    if (!file.open(QIODevice::ReadOnly)) return false;
    return Load(file.readAll());
}

QByteArray TIniText::Save() const {
    std::string out;
    if (Impl->Ini.Save(out, false) < 0) return QByteArray();
    QByteArray data = QByteArray::fromStdString(out);
    if (!Impl->Trailer.isEmpty()) data += "\n" + Impl->Trailer;
    return data;
}

bool TIniText::SaveFile(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray data = Save();
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TIniText::HasSection(const QString& section) const {
    return Impl->Ini.GetSectionSize(Bytes(section).c_str()) >= 0;
}

std::optional<QString> TIniText::Value(const QString& section, const QString& key) const {
    const char* value = Impl->Ini.GetValue(Bytes(section).c_str(), Bytes(key).c_str(), nullptr);
    if (!value) return std::nullopt;
    return QString::fromUtf8(value);
}

void TIniText::SetValue(const QString& section, const QString& key, const QString& value) {
    QString line = value;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Impl->Ini.SetValue(Bytes(section).c_str(), Bytes(key).c_str(), Bytes(line).c_str(), nullptr,
                       true);
}
