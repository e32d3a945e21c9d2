// The platform services on Windows: shell folders, version resources, the
// tick count and the current user's registry.
#include "platform.h"

#include "fileversion.h"
#include "placementstore.h"

#include <QCoreApplication>

#include <shlobj.h>
#include <windows.h>

#include <array>
#include <string>
#include <vector>

namespace {

QString WithBackslash(const QString& path) {
    return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}

// wchar_t holds UTF-16 units on Windows, as the W functions expect. The string must outlive the
// call that gets its c_str().
std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

using TGetFolderPathW = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);

// RAII for an open registry key.
class TRegKey {
public:
    TRegKey() = default;
    // Closes the key on every way out of the calling method, early returns included; a null Handle
    // was never opened.
    ~TRegKey() {
        if (Handle) RegCloseKey(Handle);
    }
    // A copy would close the same handle twice.
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    bool Open(const QString& path) {
        return RegOpenKeyExW(HKEY_CURRENT_USER, Wide(path).c_str(), 0, KEY_READ, &Handle) ==
               ERROR_SUCCESS;
    }
    bool Create(const QString& path) {
        return RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path).c_str(), 0, nullptr, 0, KEY_WRITE,
                               nullptr, &Handle, nullptr) == ERROR_SUCCESS;
    }
    HKEY Handle = nullptr;
};

// Keeps placements below HKEY_CURRENT_USER, one REG_DWORD per value. Each method opens the key
// anew and its local TRegKey closes it on return, so no handle is held between calls.
class TRegistryPlacementStore : public TPlacementStore {
public:
    bool KeyExists(const QString& keyPath) override {
        TRegKey key;
        // Opening, unlike Create, never adds the key; a key that cannot be opened for reading also
        // counts as absent.
        return key.Open(keyPath);
    }

    std::optional<qint32> ReadInt32(const QString& keyPath, const QString& name) override {
        TRegKey key;
        if (!key.Open(keyPath)) return std::nullopt;
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof data;
        const LSTATUS status = RegQueryValueExW(key.Handle, Wide(name).c_str(), nullptr, &type,
                                                reinterpret_cast<LPBYTE>(&data), &size);
        // The type test refuses a binary value that happens to be four bytes long; longer data
        // already fails the query, since the buffer holds four bytes.
        if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data)
            return std::nullopt;
        // Reverses the cast in WriteInt32: a left edge of -8 is stored as 4294967288 and comes
        // back as -8.
        return static_cast<qint32>(data);
    }

    bool WriteInt32(const QString& keyPath, const TValues& values) override {
        TRegKey key;
        if (!key.Create(keyPath)) return false;
        // Stops at the first failure; the values written before it stay in the registry.
        for (const auto& [name, value] : values) {
            const DWORD data = static_cast<DWORD>(value);
            if (RegSetValueExW(key.Handle, Wide(name).c_str(), 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&data), sizeof data) != ERROR_SUCCESS)
                return false;
        }
        return true;
    }
};

// Looks up one string by a path such as \StringFileInfo\040904B0\FileVersion; empty when the block
// lacks it. The pointer found leads into block, so the text is copied while block is alive.
QString VersionString(const std::vector<BYTE>& block, const QString& language, const char* name) {
    const std::wstring query = Wide(QStringLiteral("\\StringFileInfo\\") + language +
                                    QLatin1Char('\\') + QLatin1String(name));
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || !value || length == 0)
        return QString();
    // length counts the characters including the closing NUL.
    return QString::fromWCharArray(static_cast<const wchar_t*>(value),
                                   static_cast<qsizetype>(length) - 1);
}

} // namespace

QString UserProfileFolder() {
    // SHGetFolderPathW is told no buffer length and expects room for MAX_PATH characters.
    std::array<wchar_t, MAX_PATH> path{};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROFILE | CSIDL_FLAG_CREATE, nullptr,
                                SHGFP_TYPE_CURRENT, path.data())))
        return QString();
    const QString folder = QString::fromWCharArray(path.data());
    return folder.isEmpty() ? QString() : WithBackslash(folder);
}

QString DataFolderBase() {
    return UserProfileFolder();
}

// The roaming application-data folder through SHGetFolderPathW, loaded at run
// time from the shell library and released afterwards.
QString RoamingAppDataFolder() {
    HMODULE shell = LoadLibraryW(L"shell32.dll");
    if (!shell) return QString();
    QString folder;
    const auto getFolderPath = reinterpret_cast<TGetFolderPathW>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SHGetFolderPathW")));
    std::array<wchar_t, MAX_PATH> path{};
    // A missing function and a failed call both leave folder empty and still reach FreeLibrary. No
    // trailing separator is added, unlike in UserProfileFolder.
    if (getFolderPath &&
        SUCCEEDED(getFolderPath(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path.data())))
        folder = QString::fromWCharArray(path.data());
    // getFolderPath must not be called after this.
    FreeLibrary(shell);
    return folder;
}

QString RunningExecutablePath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return QString();
        // A length equal to the buffer size means the path was cut off, so the buffer doubles and
        // the call is repeated: 260, 520, 1040 and so on up to 33280 characters, where the next
        // test gives up.
        if (length < path.size()) return QString::fromWCharArray(path.data(), length);
        if (path.size() >= 32768) return QString();
        path.resize(path.size() * 2);
    }
}

// The 64-bit count does not wrap after some 49.7 days as a 32-bit one does.
quint64 TickCount() {
    return GetTickCount64();
}

bool ReadVersionResource(const QString& fileName, TMyFileInfo& info) {
    const std::wstring file = Wide(fileName);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    // Both early returns leave info untouched.
    if (size == 0) return false;
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return false;

    // Mirrors an entry of the Translation table, read straight from the block, so the order and
    // width of the fields must stay.
    struct TTranslation {
        WORD Language;
        WORD CodePage;
    };
    void* table = nullptr;
    UINT tableLength = 0;
    QString language;
    // The table may list several translations; the first one is used for all the strings.
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &table, &tableLength) &&
        table && tableLength >= sizeof(TTranslation)) {
        const auto* first = static_cast<const TTranslation*>(table);
        // Four hex digits each, padded with zeros: language 0x0409 and code page 1200 (0x04B0)
        // give "040904B0".
        language = QStringLiteral("%1%2")
                       .arg(first->Language, 4, 16, QLatin1Char('0'))
                       .arg(first->CodePage, 4, 16, QLatin1Char('0'))
                       .toUpper();
    }
    // A string the file lacks comes back empty and overwrites what info held.
    info.CompanyName = VersionString(block, language, "CompanyName");
    info.FileDescription = VersionString(block, language, "FileDescription");
    info.FileVersion = VersionString(block, language, "FileVersion");
    info.InternalName = VersionString(block, language, "InternalName");
    info.LegalCopyright = VersionString(block, language, "LegalCopyright");
    info.LegalTrademarks = VersionString(block, language, "LegalTrademarks");
    info.OriginalFilename = VersionString(block, language, "OriginalFilename");
    info.ProductName = VersionString(block, language, "ProductName");
    info.ProductVersion = VersionString(block, language, "ProductVersion");
    info.Comments = VersionString(block, language, "Comments");
    return true;
}

// The Windows heap gives large free blocks back by itself.
bool ReturnFreeMemory() {
    return false;
}

std::unique_ptr<TPlacementStore> CreateUserPlacementStore() {
    return std::make_unique<TRegistryPlacementStore>();
}
