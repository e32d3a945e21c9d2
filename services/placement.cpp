/*
 * Keeps window placements in a key-value store and reads them back fitted to the monitors. Reading
 * and writing both build the key first, then pick the store: the replaced one if set, else the
 * user's. An empty key or a null store ends either path before a value is touched, and exceptions
 * from the store stop here.
 */
#include "placement.h"

#include "appfolders.h"
#include "fileversion.h"
#include "placementstore.h"
#include "platform.h"

#include <array>
#include <memory>

namespace {

// Not owned: whoever sets it keeps it alive until it is replaced or reset to nullptr.
TPlacementStore* ReplacedStore = nullptr;

TPlacementStore* Store() {
    if (ReplacedStore) return ReplacedStore;
    // Created at the first call that finds no replacement, then kept until the program ends; may
    // hold null.
    static std::unique_ptr<TPlacementStore> user = CreateUserPlacementStore();
    return user.get();
}

// The order top, left, width, height must match targets in ReadWindowPlacement and the list in
// WriteWindowPlacement.
std::array<QString, 4> ValueNames(const QString& windowName) {
    return {QStringLiteral("PosTop_") + windowName, QStringLiteral("PosLeft_") + windowName,
            QStringLiteral("DimWidth_") + windowName, QStringLiteral("DimHeight_") + windowName};
}

} // namespace

QString GetPlacementKey() {
    static QString key;
    // An empty key is not final: each call tries again until a major version is known.
    if (key.isEmpty()) {
        const QString major = GetMajorVersion();
        if (!major.isEmpty())
            key = QStringLiteral("SOFTWARE\\Halvorin\\Varneth\\v") + major +
                  QStringLiteral("\\Inst") + QString::number(InstanceNumber);
    }
    return key;
}

bool ReadWindowPlacement(const QString& windowName, qint32& top, qint32& left, qint32& width,
                         qint32& height) {
    return ReadWindowPlacement(windowName, ScreenMonitors(), top, left, width, height);
}

bool ReadWindowPlacement(const QString& windowName, const TMonitorList& monitors, qint32& top,
                         qint32& left, qint32& width, qint32& height) {
    const QString key = GetPlacementKey();
    if (key.isEmpty()) return false;
    try {
        TPlacementStore* store = Store();
        if (!store || !store->KeyExists(key)) return false;
        const std::array<qint32*, 4> targets{&top, &left, &width, &height};
        const std::array<QString, 4> names = ValueNames(windowName);
        for (size_t i = 0; i < names.size(); ++i) {
            const std::optional<qint32> value = store->ReadInt32(key, names[i]);
            if (!value) return false;
            *targets[i] = *value;
        }
        TPlacement placement{top, left, width, height};
        // Without a monitor the result is false, though the caller's variables already hold all
        // four stored values.
        if (!FitPlacement(monitors, placement)) return false;
        top = placement.Top;
        left = placement.Left;
        width = placement.Width;
        height = placement.Height;
        return true;
    } catch (...) {
        return false;
    }
}

void WriteWindowPlacement(const QString& windowName, qint32 top, qint32 left, qint32 width,
                          qint32 height) {
    const QString key = GetPlacementKey();
    if (key.isEmpty()) return;
    try {
        TPlacementStore* store = Store();
        if (!store) return;
        const std::array<QString, 4> names = ValueNames(windowName);
        store->WriteInt32(
            key, {{names[0], top}, {names[1], left}, {names[2], width}, {names[3], height}});
    } catch (...) {
    }
}

void SetPlacementStore(TPlacementStore* store) {
    ReplacedStore = store;
}
