// fileversion: the version strings of an executable file.
#pragma once

#include <QString>

struct TMyFileInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
};

// Fills info from the file's version data; false (info untouched) when the
// file has none.
bool ReadFileVersionInfo(const QString& fileName, TMyFileInfo& info);

// The running executable's "FileVersion", e.g. "1.0.0.1"; empty when unknown.
QString GetFileVersion();
// The text of the file version before its first "."; empty when there is no ".".
QString GetMajorVersion();
