/*
 * Keeps placement values in an INI file that is loaded afresh on every call, so no content is
 * cached between calls. A missing file loads as empty text: reads find nothing, and a write starts
 * a new file.
 */
#include "placementstore.h"

#include "inifile.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

TIniPlacementStore::TIniPlacementStore(QString filePath) : Path(std::move(filePath)) {}

bool TIniPlacementStore::KeyExists(const QString& keyPath) {
    TIniText ini;
    return ini.LoadFile(Path) && ini.HasSection(keyPath);
}

std::optional<qint32> TIniPlacementStore::ReadInt32(const QString& keyPath, const QString& name) {
    TIniText ini;
    if (!ini.LoadFile(Path)) return std::nullopt;
    const std::optional<QString> text = ini.Value(keyPath, name);
    if (!text) return std::nullopt;
    bool ok = false;
    const qint32 value = text->toInt(&ok, 10);
    // Text such as "12px" or "2147483648" (one past the qint32 range) counts as missing.
    if (!ok) return std::nullopt;
    return value;
}

bool TIniPlacementStore::WriteInt32(const QString& keyPath, const TValues& values) {
    TIniText ini;
    // Giving up here keeps an existing but unreadable file from being replaced by one holding just
    // these values.
    if (!ini.LoadFile(Path)) return false;
    for (const auto& [name, value] : values)
        ini.SetValue(keyPath, name, QString::number(value));
    const QString folder = QFileInfo(Path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) return false;
    return ini.SaveFile(Path);
}
