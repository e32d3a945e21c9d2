// The settings file and the placement file as the program reads and writes
// them. Input: a selector octet, a file text, then (after an octet F8) values
// split at octets F9 (octets that UTF-8 never holds). Checks: any octets load or are refused
// without a crash; every value set (line breaks and other control characters included) comes back
// the same after a save and a load, and the keys not set keep their values; every key listed
// is found, and a removed key stays removed; the placement store
// reads back what it wrote, and leaves a file it cannot read as it was; the 1 MiB size cap holds at
// its edge.
#include "inifile.h"
#include "placementstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

struct TKeyName {
    const char* Section;
    const char* Key;
};

// Keys the program writes: text settings, numbers, a placement key path.
constexpr std::array<TKeyName, 6> SetKeys{
    {{"Main", "ResultDir"},
     {"DR_Filter", "FilterFile"},
     {"ASN1", "MaxPDULength"},
     {"Main", "PreProcPid"},
     {"SOFTWARE\\Halvorin\\Varneth\\v1\\Inst-1", "PosTop_qdv_main"},
     {"General", "AutoUpdate"}}};

// Keys a file may hold that the program does not set.
constexpr std::array<TKeyName, 3> OtherKeys{{{"Main", "Other"}, {"Extra", "Key"}, {"main", "x"}}};

// What a value reads back as: every control character (line breaks among them)
// a blank, and no blanks or tabs at either end, which no INI line can keep.
QString Expected(const QString& value) {
    QString text = value;
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString ScratchFolder() {
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        const QString shm = QStringLiteral("/dev/shm");
        // A folder in memory when there is one: the writers sync every file.
        return QFileInfo(shm).isWritable()
                   ? std::make_unique<QTemporaryDir>(shm + QStringLiteral("/fuzz_inifile-XXXXXX"))
                   : std::make_unique<QTemporaryDir>();
    }();
    Require(folder->isValid());
    return folder->path();
}

bool WriteBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(data) == data.size() && file.flush();
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CheckRoundTrip(const QByteArray& text, const QList<QByteArray>& values) {
    TIniText ini;
    const bool loaded = ini.Load(text);
    if (!loaded) Require(!ini.HasSection("Main") && !ini.HasSection("Extra"));
    std::array<std::optional<QString>, OtherKeys.size()> others;
    for (size_t i = 0; i < OtherKeys.size(); ++i)
        others[i] = ini.Value(OtherKeys[i].Section, OtherKeys[i].Key);
    std::array<QString, SetKeys.size()> expected;
    for (size_t i = 0; i < SetKeys.size(); ++i) {
        const QString value = QString::fromUtf8(values.value(qsizetype(i) % values.size()));
        ini.SetValue(SetKeys[i].Section, SetKeys[i].Key, value);
        expected[i] = Expected(value);
        Require(ini.Value(SetKeys[i].Section, SetKeys[i].Key) == expected[i]);
    }
    // Every key listed is found by its name; a removed key is gone, also after a save and a
    // load, and the others stay.
    for (const char* section : {"Main", "Extra"})
        for (const QString& key : ini.Keys(section))
            Require(ini.Value(section, key).has_value());
    const TKeyName removed = OtherKeys[1];
    ini.RemoveKey(removed.Section, removed.Key);
    Require(!ini.Value(removed.Section, removed.Key));
    Require(
        !ini.Keys(removed.Section).contains(QString::fromLatin1(removed.Key), Qt::CaseInsensitive));
    TIniText again;
    Require(again.Load(ini.Save()));
    for (size_t i = 0; i < SetKeys.size(); ++i)
        Require(again.Value(SetKeys[i].Section, SetKeys[i].Key) == expected[i]);
    for (size_t i = 0; i < OtherKeys.size(); ++i)
        Require(again.Value(OtherKeys[i].Section, OtherKeys[i].Key) ==
                (i == 1 ? std::nullopt : others[i]));
}

// The store writes only into a file it could read, and reads back what it wrote.
void CheckPlacement(const QByteArray& text, const QByteArray& numbers) {
    const QString path = ScratchFolder() + QStringLiteral("/placement.ini");
    Require(WriteBytes(path, text));
    const QString key = QStringLiteral("SOFTWARE\\Halvorin\\Varneth\\v1\\Inst-1");
    TPlacementStore::TValues values;
    for (const char* name : {"PosTop_qdv_main", "PosLeft_qdv_main", "DimWidth_qdv_main"}) {
        qint32 value = 0;
        for (qsizetype i = values.size() * 4; i < values.size() * 4 + 4; ++i)
            value = qint32(quint32(value) << 8 | quint8(i < numbers.size() ? numbers[i] : 0));
        values.append({QString::fromLatin1(name), value});
    }
    TIniPlacementStore store(path);
    const bool readable = TIniText().Load(text);
    Require(store.WriteInt32(key, values) == readable);
    if (!readable) return Require(ReadBytes(path) == text);
    for (const auto& [name, value] : values)
        Require(store.ReadInt32(key, name) == value);
}

// A file is read when it holds at most 1 MiB, and never when it holds more:
// sizes from 2 octets below the cap to 1 above it.
void CheckSizeCap(const QByteArray& text, uint8_t selector) {
    constexpr qsizetype Cap = 1 << 20;
    const qsizetype size = Cap - 2 + selector;
    if (text.size() + 2 > size) return;
    // One long comment line: a mebibyte of short lines takes a second to parse here.
    const QByteArray data = text + "\n;" + QByteArray(size - text.size() - 2, 'x');
    const QString path = ScratchFolder() + QStringLiteral("/big.ini");
    Require(WriteBytes(path, data));
    TIniText ini;
    QString problem;
    const bool loaded = ini.LoadFile(path, &problem);
    if (size > Cap)
        Require(!loaded && problem == QStringLiteral("larger than 1 MiB"));
    else
        Require(loaded == TIniText().Load(data));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const qsizetype mark = input.indexOf('\xF8');
    const QByteArray text = mark < 0 ? input : input.left(mark);
    const QByteArray rest = mark < 0 ? QByteArray() : input.mid(mark + 1);
    CheckRoundTrip(text, rest.split('\xF9'));
    // The placement store writes and reads files: one input in four.
    if (selector % 4 == 0) CheckPlacement(text, rest);
    // Once in 500 runs, whatever the input: a file of a mebibyte takes a tenth
    // of a second to write and read here.
    static unsigned runs = 0;
    if (++runs % 500 == 1) CheckSizeCap(text, (selector >> 2) % 4);
    return 0;
}
