// The platform services on systems other than Windows.
#include "platform.h"

#include "fileversion.h"
#include "placementstore.h"
#include "shell_build.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QString WithSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString ConfigFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return WithSlash(xdg);
    const QString home = QDir::homePath();
    if (home.isEmpty()) return QString();
    return WithSlash(home) + QStringLiteral(".config/");
}

bool IsRunningExecutable(const QString& fileName) {
    const QString exe = RunningExecutablePath();
    const QString file = QFileInfo(fileName).canonicalFilePath();
    return !exe.isEmpty() && !file.isEmpty() && file == QFileInfo(exe).canonicalFilePath();
}

} // namespace

QString UserProfileFolder() {
    const QString home = QDir::homePath();
    return home.isEmpty() ? QString() : WithSlash(home);
}

QString DataFolderBase() {
    const QString folder = ConfigFolder();
    if (folder.isEmpty()) return QString();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) return QString();
    return folder;
}

QString RoamingAppDataFolder() {
    return QString();
}

QString RunningExecutablePath() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

quint64 TickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<quint64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Executables here carry no version resource: the running executable has the
// build's version data, every other file has none.
bool ReadVersionResource(const QString& fileName, TMyFileInfo& info) {
    if (!IsRunningExecutable(fileName)) return false;
    info = TMyFileInfo{};
    info.CompanyName = QStringLiteral(ASN1BER_COMPANY_NAME);
    info.FileDescription = QStringLiteral(ASN1BER_PRODUCT_NAME);
    info.FileVersion = QStringLiteral(ASN1BER_FILE_VERSION);
    info.InternalName = QStringLiteral(ASN1BER_INTERNAL_NAME);
    info.OriginalFilename = QFileInfo(fileName).fileName();
    info.ProductName = QStringLiteral(ASN1BER_PRODUCT_NAME);
    info.ProductVersion = QStringLiteral(ASN1BER_FILE_VERSION);
    return true;
}

// glibc keeps freed blocks of its heaps for reuse and hands back only the
// free top of the main heap; malloc_trim also releases the free pages inside
// every heap.
bool ReturnFreeMemory() {
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

std::unique_ptr<TPlacementStore> CreateUserPlacementStore() {
    const QString folder = ConfigFolder();
    if (folder.isEmpty()) return nullptr;
    return std::make_unique<TIniPlacementStore>(folder + QStringLiteral("Halvorin/placement.ini"));
}
