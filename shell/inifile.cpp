#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The Debian build of SimpleIni is a template header whose bodies are only
// compiled with SI_IMPLEMENTATION; this file is the one place that includes it.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <string>

namespace {

bool IsCommentLine(const QByteArray& line) {
  const QByteArray t = line.trimmed();
  return t.isEmpty() || t.startsWith(';') || t.startsWith('#');
}

// SimpleIni keeps a comment only when a section or key follows it; the
// comment lines after the last entry are kept here and appended on save.
QByteArray TrailingComments(const QByteArray& data) {
  const QList<QByteArray> lines = data.split('\n');
  qsizetype first = lines.size();
  while (first > 0 && IsCommentLine(lines[first - 1])) --first;
  QByteArray tail;
  for (qsizetype i = first; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    if (!line.isEmpty()) tail += line + "\n";
  }
  return tail;
}

std::string Bytes(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

struct TIniText::TImpl {
  CSimpleIniA Ini{false, false, false};
  QByteArray Trailer;
};

TIniText::TIniText() : Impl(std::make_unique<TImpl>()) {}

TIniText::~TIniText() = default;

bool TIniText::Load(const QByteArray& data) {
  Impl->Ini.Reset();
  Impl->Trailer.clear();
  if (Impl->Ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0) {
    Impl->Ini.Reset();
    return false;
  }
  Impl->Trailer = TrailingComments(data);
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
  Impl->Ini.SetValue(Bytes(section).c_str(), Bytes(key).c_str(), Bytes(line).c_str(), nullptr, true);
}
