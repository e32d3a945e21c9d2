// placementstore: the per-user key-value store that keeps window placements.
// Keys are registry-style paths ("SOFTWARE\Halvorin\..."), values are named
// 32-bit integers.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class TPlacementStore {
public:
    using TValues = QList<QPair<QString, qint32>>;

    virtual ~TPlacementStore() = default;
    // Whether the key exists; never creates it.
    virtual bool KeyExists(const QString& keyPath) = 0;
    // nullopt when the value is missing or is not a 32-bit integer.
    virtual std::optional<qint32> ReadInt32(const QString& keyPath, const QString& name) = 0;
    // Writes the values in order, creating the key when missing.
    virtual bool WriteInt32(const QString& keyPath, const TValues& values) = 0;
};

// A store in an INI file: one section per key path, one decimal value per name.
class TIniPlacementStore : public TPlacementStore {
public:
    explicit TIniPlacementStore(QString filePath);

    bool KeyExists(const QString& keyPath) override;
    std::optional<qint32> ReadInt32(const QString& keyPath, const QString& name) override;
    bool WriteInt32(const QString& keyPath, const TValues& values) override;

    const QString& FilePath() const { return Path; }

private:
    QString Path;
};
