/*
 * Loads the program's settings from an ini file into the global AppSettings and writes them back.
 * One table, Keys, ties each section and key to a member of TAppSettings, and the member's type
 * selects how the text is converted in both directions. The numbered module files have no fixed
 * count, so ReadModules and WriteModules handle them apart from the table. Writing first loads the
 * existing file and changes it in memory, so entries this code does not know are carried along.
 */
#include "appconfig.h"

#include "appfolders.h"
#include "inifile.h"
#include "messages.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

TAppSettings AppSettings;

namespace {

using TField = std::variant<bool TAppSettings::*, qint32 TAppSettings::*, QString TAppSettings::*>;

// One ini key and the settings member it fills. WriteOrder refers to entries of Keys by index, so
// inserting or moving an entry shifts those indexes, and both array sizes must follow the number
// of keys.
struct TKey {
    const char* Section;
    const char* Name;
    TField Field;
};

// The keys in reading order.
const std::array<TKey, 29> Keys{{
    {"Main", "ResultDir", &TAppSettings::ResultDir},
    {"Main", "NewResultWnd", &TAppSettings::NewResultWnd},
    {"Main", "DelTemp", &TAppSettings::DelTemp},
    {"Main", "PreProcPid", &TAppSettings::PreProcPid},
    {"Main", "ProtocolPid", &TAppSettings::ProtocolPid},
    {"Main", "TreeInit", &TAppSettings::TreeInit},
    {"Main", "ProtocoSid", &TAppSettings::ProtocoSid},
    {"DR_General", "Pos", &TAppSettings::Pos},
    {"DR_General", "Len", &TAppSettings::Len},
    {"DR_General", "No", &TAppSettings::No},
    {"DR_General", "Description", &TAppSettings::Description},
    {"DR_General", "SaveInput", &TAppSettings::SaveInput},
    {"DR_General", "IniTree", &TAppSettings::IniTree},
    {"DR_General", "IniThreshold", &TAppSettings::IniThreshold},
    {"DR_General", "SmallFont", &TAppSettings::SmallFont},
    {"DR_General", "Root", &TAppSettings::Root},
    {"DR_General", "Images", &TAppSettings::Images},
    {"DR_Input", "InputFront", &TAppSettings::InputFront},
    {"DR_Input", "HexMode", &TAppSettings::HexMode},
    {"DR_Input", "ShowAscii", &TAppSettings::ShowAscii},
    {"DR_Filter", "IniFilter", &TAppSettings::IniFilter},
    {"DR_Filter", "FilterFile", &TAppSettings::FilterFile},
    {"DR_Filter", "OnlyFilemode", &TAppSettings::OnlyFilemode},
    {"DR_Docking", "IniInput", &TAppSettings::IniInput},
    {"DR_Docking", "IniInfo", &TAppSettings::IniInfo},
    {"DR_Docking", "IniValue", &TAppSettings::IniValue},
    {"DR_Docking", "IniDisp", &TAppSettings::IniDisp},
    {"ASN1", "MaxPDULength", &TAppSettings::MaxPDULength},
    {"General", "AutoUpdate", &TAppSettings::AutoUpdate},
}};

// The writing order differs from the reading order within "DR_General":
// Pos, SaveInput, No, Description, Len, SmallFont, Root, Images, IniTree, IniThreshold.
constexpr std::array<int, 29> WriteOrder{0,  1,  2,  3,  4,  5,  6,  7,  11, 9,  10, 8,  14, 15, 16,
                                         12, 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};

// Booleans: true only when the value begins with "1"; empty gives the default.
bool ReadBool(const std::optional<QString>& value, bool fallback) {
    // Any other non-empty text is false, even where the default is true: "10" reads as true, "yes"
    // and "true" as false.
    if (!value || value->isEmpty()) return fallback;
    return value->startsWith(QLatin1Char('1'));
}

// Integers: a decimal 32-bit number, else the default.
qint32 ReadInt(const std::optional<QString>& value, qint32 fallback) {
    // toInt takes the whole text or nothing, so "12abc", an empty value and 3000000000, which
    // exceeds 32 bits, all give the default.
    if (!value) return fallback;
    bool ok = false;
    const qint32 number = value->toInt(&ok, 10);
    return ok ? number : fallback;
}

// Unlike the two readers above, an empty value counts here and replaces the default; only an
// absent one keeps it.
QString ReadText(const std::optional<QString>& value, const QString& fallback) {
    return value ? *value : fallback;
}

// The member's present content serves as the default, so settings must already hold the defaults
// when this is called. The branches need if constexpr because the lambda is compiled once for each
// member type, and a QString cannot be assigned to a bool.
void ReadKey(const TIniText& ini, const TKey& key, TAppSettings& settings) {
    const std::optional<QString> value =
        ini.Value(QLatin1String(key.Section), QLatin1String(key.Name));
    std::visit(
        [&](auto field) {
            using T = std::remove_reference_t<decltype(settings.*field)>;
            if constexpr (std::is_same_v<T, bool>)
                settings.*field = ReadBool(value, settings.*field);
            else if constexpr (std::is_same_v<T, qint32>)
                settings.*field = ReadInt(value, settings.*field);
            else
                settings.*field = ReadText(value, settings.*field);
        },
        key.Field);
}

// Writes the forms ReadKey accepts: "1" or "0", a decimal number, or the text unchanged.
void WriteKey(TIniText& ini, const TKey& key, const TAppSettings& settings) {
    QString text;
    std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(settings.*field)>;
            if constexpr (std::is_same_v<T, bool>)
                text = settings.*field ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, qint32>)
                text = QString::number(settings.*field);
            else
                text = settings.*field;
        },
        key.Field);
    ini.SetValue(QLatin1String(key.Section), QLatin1String(key.Name), text);
}

const QString ModulesSection = QStringLiteral("ASN1Modules");
const QString AutoPickKey = QStringLiteral("AutoPick");
const QString ModuleKeyPrefix = QStringLiteral("Module");

// The number of a key "Module<n>" (n from 1, decimal digits only); 0 for any other key.
int ModuleKeyNumber(const QString& key) {
    if (!key.startsWith(ModuleKeyPrefix, Qt::CaseInsensitive)) return 0;
    const QString digits = key.mid(ModuleKeyPrefix.size());
    // A leading zero is refused so that "Module01" cannot stand for the same number as "Module1".
    if (digits.isEmpty() || digits.front() == QLatin1Char('0')) return 0;
    // toInt alone would also accept a sign or surrounding blanks, as in "Module+1". A number too
    // large for int fails in toInt below and gives 0 as well.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok ? number : 0;
}

// The module files in the order of their numbers; empty values are no files.
void ReadModules(const TIniText& ini, TAppSettings& settings) {
    settings.AutoPick = ReadBool(ini.Value(ModulesSection, AutoPickKey), settings.AutoPick);
    std::vector<std::pair<int, QString>> numbered;
    for (const QString& key : ini.Keys(ModulesSection))
        if (const int number = ModuleKeyNumber(key); number > 0)
            if (const std::optional<QString> file = ini.Value(ModulesSection, key);
                file && !file->isEmpty())
                numbered.emplace_back(number, *file);
    // Sorts by number, not by text, so Module10 comes after Module2. Gaps are allowed: Module1 and
    // Module3 give two files, which the next write numbers 1 and 2. Keys with equal numbers stay
    // in the order Keys returned them.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [number, file] : numbered)
        settings.ModuleFiles << file;
}

// "Module1" to "ModuleN" for the files, and no other numbered module key.
void WriteModules(TIniText& ini, const TAppSettings& settings) {
    // With no files and AutoPick on, a file without this section does not gain one. If the section
    // exists, the work goes on, so that module keys left from an earlier list are removed.
    if (settings.ModuleFiles.isEmpty() && settings.AutoPick && !ini.HasSection(ModulesSection))
        return;
    ini.SetValue(ModulesSection, AutoPickKey,
                 settings.AutoPick ? QStringLiteral("1") : QStringLiteral("0"));
    for (qsizetype i = 0; i < settings.ModuleFiles.size(); ++i)
        ini.SetValue(ModulesSection, ModuleKeyPrefix + QString::number(i + 1),
                     settings.ModuleFiles[i]);
    // If five files were stored and two remain, Module3 to Module5 go. AutoPick and keys such as
    // "Module01" have number 0, which never exceeds the size, so they stay even when the list is
    // empty.
    for (const QString& key : ini.Keys(ModulesSection))
        if (ModuleKeyNumber(key) > settings.ModuleFiles.size()) ini.RemoveKey(ModulesSection, key);
}

} // namespace

// Both texts go into one arg call, which fills the places in a single pass; with chained calls, a
// "%2" inside the path would be taken for a place to fill.
QString UnreadableConfigText(const QString& problem) {
    return QStringLiteral("The settings file\n%1\ncould not be read: %2.\n"
                          "The default settings are used; the file is left as it is.")
        .arg(QDir::toNativeSeparators(ConfigFilePath), problem);
}

// The template adds the final full stop, so problem comes without one, as in the text
// WriteConfiguration builds.
QString IniWriteErrorText(const QString& problem) {
    return QStringLiteral("Ini-File could not be written !\n%1\n%2.")
        .arg(QDir::toNativeSeparators(ConfigFilePath), problem);
}

void ReadConfiguration() {
    TAppSettings settings;
    // Set before any key is read, because ReadKey falls back on what the member holds.
    settings.ResultDir = DefaultResultFolder;
    if (!HasDataFolder()) {
        AppSettings = settings;
        ReportNoDataFolder();
        return;
    }
    TIniText ini;
    QString problem;
    if (ini.LoadFile(ConfigFilePath, &problem)) {
        for (const TKey& key : Keys)
            ReadKey(ini, key, settings);
        ReadModules(ini, settings);
    } else
        ShowWarning(UnreadableConfigText(problem));
    // The global is replaced in one step, after reading ends. When loading failed, settings still
    // holds the defaults, and DelTemp's default then decides about the temp folder.
    AppSettings = settings;
    if (AppSettings.DelTemp) ClearTempFolder();
}

// True does not prove that a file was written: without a data folder the user is told here,
// problem stays untouched and the result is still true. On false from a failed load, problem is
// filled only if the caller passed a pointer.
bool WriteConfiguration(QString* problem) {
    if (!HasDataFolder()) {
        ReportNoDataFolder();
        return true;
    }
    TIniText ini;
    QString why;
    // A file that exists but cannot be read is not overwritten: that would
    // lose the keys of other programs in it.
    if (!ini.LoadFile(ConfigFilePath, &why)) {
        if (problem)
            *problem = QStringLiteral("It could not be read (%1) and is left as it is").arg(why);
        return false;
    }
    for (int index : WriteOrder)
        WriteKey(ini, Keys[static_cast<size_t>(index)], AppSettings);
    WriteModules(ini, AppSettings);
    return ini.SaveFile(ConfigFilePath, problem);
}
