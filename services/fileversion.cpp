/*
 * Reads version strings through ReadVersionResource and gives false or an empty text when there is
 * nothing to read.
 */
#include "fileversion.h"

#include "platform.h"

bool ReadFileVersionInfo(const QString& fileName, TMyFileInfo& info) {
    // Filled apart from info, so a failed read cannot leave info half changed.
    TMyFileInfo read;
    if (!ReadVersionResource(fileName, read)) return false;
    info = read;
    return true;
}

QString GetFileVersion() {
    try {
        TMyFileInfo info;
        const QString exe = RunningExecutablePath();
        if (exe.isEmpty() || !ReadFileVersionInfo(exe, info)) return QString();
        return info.FileVersion;
    } catch (...) {
        return QString();
    }
}

QString GetMajorVersion() {
    const QString version = GetFileVersion();
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : version.left(dot);
}
