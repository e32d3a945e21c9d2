// appfolders: the per-user data folder, the working folders under it and the
// process-wide values set once at start-up.
#pragma once

#include <QFileInfo>
#include <QString>

#include <functional>

// Folder paths end with the platform's separator.
extern QString AppDataFolder;
extern QString ConfigFilePath;
extern QString TempFolder;
extern QString DefaultResultFolder;
extern QString TreeViewFolder;

extern qint32 InstanceNumber;
extern bool StartedFlag;

// Builds the paths above and creates the three working folders; runs once
// before any window exists. An empty data folder leaves the paths relative.
void InitFolders();

// Whether AppDataFolder names an existing folder by an absolute path. Without
// it the other paths are relative to the start folder: nothing there is
// deleted, and no settings are read or written.
bool HasDataFolder();

// Tells the user, once per run, that settings cannot be kept for want of a
// data folder ("Warning").
void ReportNoDataFolder();

// The data folder ("Halvorin/Varneth/" under the user's base folder), empty
// when none can be found or created.
QString GetAppDataFolder();

using TEntryRemover = std::function<bool(const QFileInfo& entry)>;

// Removes every entry below folder and then folder itself, without following
// links; a link in the place of folder is removed as a link. Stops at the
// first entry that cannot be removed and returns false. An empty or relative
// folder is never touched: false.
// remover deletes one file or link; the default deletes it from disk.
bool DeleteFolderTree(const QString& folder, const TEntryRemover& remover = {});

// Empties TempFolder by deleting and re-creating it; a failure shows
// "Temporary Directory could not be deleted !" once.
bool ClearTempFolder();
