#include "appfolders.h"

#include "messages.h"
#include "platform.h"

#include <QDir>
#include <QProcessEnvironment>

#include <vector>

QString AppDataFolder;
QString ConfigFilePath;
QString TempFolder;
QString DefaultResultFolder;
QString TreeViewFolder;

qint32 InstanceNumber = -1;
bool StartedFlag = false;

namespace {

bool NoDataFolderReported = false;

const QChar Sep = QDir::separator();

QString WithSeparator(const QString& path) {
    return path.endsWith(Sep) ? path : path + Sep;
}

QString SubFolder(const QString& base, const QString& name) {
    return base + name + Sep;
}

// "appdata" with its name in any letter case; an exact match wins when a
// system has several spellings.
QString AppDataVariable() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString name = QStringLiteral("appdata");
    if (env.contains(name)) return env.value(name);
    QStringList keys = env.keys();
    keys.sort();
    for (const QString& key : keys)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return env.value(key);
    return QString();
}

QString VendorFolder(const QString& base) {
    return SubFolder(SubFolder(base, QStringLiteral("Halvorin")), QStringLiteral("Varneth"));
}

QString FirstWay() {
    QString base = AppDataVariable();
    if (base.isEmpty() || !QFileInfo(base).isDir()) base = DataFolderBase();
    if (base.isEmpty()) return QString();
    // A relative "appdata" is fixed to the start folder now, so that the paths
    // built from it do not move with the current folder.
    if (QDir::isRelativePath(base)) base = QDir::toNativeSeparators(QDir(base).absolutePath());
    const QString path = VendorFolder(WithSeparator(base));
    if (QFileInfo(path).isDir() || QDir().mkpath(path)) return path;
    return QString();
}

QString SecondWay() {
    const QString roaming = RoamingAppDataFolder();
    if (roaming.isEmpty()) return QString();
    const QString path = VendorFolder(WithSeparator(roaming));
    QDir().mkpath(path);
    return path;
}

void CreateFolder(const QString& path) {
    if (!QFileInfo(path).isDir()) QDir().mkpath(path);
}

QFileInfoList FolderEntries(const QString& folder) {
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool IsLink(const QFileInfo& entry) {
    return entry.isSymLink() || entry.isJunction();
}

// A link is removed as a link: as a file where the system allows it, else as
// an (empty) directory entry, which never touches what it points to.
bool RemoveEntry(const QFileInfo& entry) {
    const QString path = entry.filePath();
    if (QFile::remove(path)) return true;
    return IsLink(entry) && QDir().rmdir(path);
}

// The folder as a path without trailing separators, so that a link in its
// place is seen as a link and not as the folder it points to.
QString WithoutTrailingSeparator(const QString& folder) {
    return QDir::cleanPath(folder);
}

} // namespace

QString GetAppDataFolder() {
    try {
        const QString path = FirstWay();
        if (!path.isEmpty()) return path;
    } catch (...) {
    }
    try {
        return SecondWay();
    } catch (...) {
        return QString();
    }
}

void InitFolders() {
    InstanceNumber = -1;
    StartedFlag = false;
    AppDataFolder = GetAppDataFolder();
    ConfigFilePath = GetAppDataFolder() + QStringLiteral("qelvan.ini");
    TempFolder = SubFolder(GetAppDataFolder(), QStringLiteral("Temp"));
    DefaultResultFolder = SubFolder(GetAppDataFolder(), QStringLiteral("DecoderResult"));
    TreeViewFolder = SubFolder(GetAppDataFolder(), QStringLiteral("TreeView"));
    CreateFolder(TempFolder);
    CreateFolder(DefaultResultFolder);
    CreateFolder(TreeViewFolder);
    NoDataFolderReported = false;
}

bool HasDataFolder() {
    return !AppDataFolder.isEmpty() && QDir::isAbsolutePath(AppDataFolder) &&
           QFileInfo(AppDataFolder).isDir();
}

void ReportNoDataFolder() {
    if (NoDataFolderReported) return;
    NoDataFolderReported = true;
    ShowWarning(QStringLiteral("Data Folder could not be created, settings cannot be kept !"));
}

bool DeleteFolderTree(const QString& folder, const TEntryRemover& remover) {
    // An empty or relative path names a folder that depends on where the
    // program was started: never empty it.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) return false;
    const TEntryRemover& remove = remover ? remover : TEntryRemover(RemoveEntry);
    const QString path = WithoutTrailingSeparator(folder);
    const QFileInfo root(path);
    if (IsLink(root)) return remove(root);

    // An explicit stack keeps the depth of the folder tree off the call stack.
    struct TFrame {
        QString Path;
        QFileInfoList Entries;
        qsizetype Next = 0;
    };
    std::vector<TFrame> stack;
    stack.push_back({path, FolderEntries(path)});
    while (!stack.empty()) {
        TFrame& top = stack.back();
        if (top.Next == top.Entries.size()) {
            if (!QDir().rmdir(top.Path)) return false;
            stack.pop_back();
            continue;
        }
        const QFileInfo entry = top.Entries[top.Next++];
        if (IsLink(entry) || !entry.isDir()) {
            if (!remove(entry)) return false;
        } else {
            stack.push_back({entry.filePath(), FolderEntries(entry.filePath())});
        }
    }
    return true;
}

bool ClearTempFolder() {
    bool cleared = false;
    try {
        cleared = DeleteFolderTree(TempFolder);
        if (cleared) QDir().mkpath(TempFolder);
    } catch (...) {
        cleared = false;
    }
    if (!cleared) ShowWarning(QStringLiteral("Temporary Directory could not be deleted !"));
    return cleared;
}
