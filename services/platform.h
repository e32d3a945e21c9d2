// platform: the few services that differ between Windows and other systems.
// platform_win.cpp implements them on Windows, platform_portable.cpp elsewhere.
#pragma once

#include <QString>

#include <memory>

struct TMyFileInfo;
class TPlacementStore;

// The user's profile folder with a trailing separator, empty when unknown.
QString UserProfileFolder();
// The folder the data folder goes under when "appdata" names no folder
// (Windows: the profile folder; elsewhere the roaming configuration folder,
// created when missing). Ends with a separator; empty when unknown.
QString DataFolderBase();
// The second way to a data folder base: the roaming application-data folder
// asked of the shell (Windows); empty when there is none.
QString RoamingAppDataFolder();

QString RunningExecutablePath();
// Milliseconds since system start.
quint64 TickCount();

// The version strings a file carries; false when it has none.
bool ReadVersionResource(const QString& fileName, TMyFileInfo& info);

// Gives memory the allocator holds free back to the system, so that the
// resident size falls again after a large result window is gone. True when
// some was given back; elsewhere than with the GNU C library it does nothing.
bool ReturnFreeMemory();

// The per-user store that holds window placements.
std::unique_ptr<TPlacementStore> CreateUserPlacementStore();
