/*
 * Finds the shipped licence texts and the help file by trying folders in order, unless a file-wide
 * override folder replaces the search.
 */
#include "datafiles.h"

#include "platform.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString OverrideFolder;

QString ExecutableFolder() {
    return QFileInfo(RunningExecutablePath()).absolutePath();
}

} // namespace

QString LicenseNoticeFile() {
    return QStringLiteral("License/mpl-readme.txt");
}

QString LicenseTextFile() {
    return QStringLiteral("License/license-readme.txt");
}

QString HelpFileName() {
    return QStringLiteral("quillet.html");
}

QString ProgramDataFile(const QString& relative) {
    // The override path is returned without an existence check, so a missing file still yields a
    // path there.
    if (!OverrideFolder.isEmpty()) return QDir(OverrideFolder).filePath(relative);
    const QDir beside(ExecutableFolder());
    const QString besidePath = beside.filePath(relative);
    if (QFileInfo::exists(besidePath)) return besidePath;
    // For an executable in /opt/x/bin this gives /opt/x/share/asn1ber/ plus relative.
    const QString installed =
        QDir::cleanPath(beside.filePath(QStringLiteral("../share/asn1ber/") + relative));
    if (QFileInfo::exists(installed)) return installed;
    return besidePath;
}

void SetProgramDataFolder(const QString& folder) {
    OverrideFolder = folder;
}
