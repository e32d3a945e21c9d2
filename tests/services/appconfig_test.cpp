// Tests of AppSettings and the configuration file "qelvan.ini".
#include <QtTest>

#include "appconfig.h"
#include "appfolders.h"
#include "messages.h"
#include "permissionbits.h"
#include "specialfiles.h"

#include <QStringEncoder>

namespace {

// Replaces the whole file, and the QFile closes it on return. A failed QVERIFY leaves just this
// helper: the test is marked as failed, but its remaining lines still run.
void WriteConfig(const QByteArray& text) {
    QFile file(ConfigFilePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A missing or unreadable file gives the same empty array as an empty one, so callers that care
// have to check for existence themselves.
QByteArray ReadConfig() {
    QFile file(ConfigFilePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The section and key lines of a file in order, keys as "Section/Key".
QStringList KeyOrder(const QByteArray& text) {
    // A section line applies to the keys after it until the next one. "[Main]" followed by
    // "DelTemp = 0" gives "Main/DelTemp". Only the text before the first '=' is used, so a value
    // may contain that character. Any other line with '=' counts as a key, a comment line
    // included.
    QStringList keys;
    QString section;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('['))
            section = line.mid(1, line.size() - 2);
        else if (line.contains('='))
            keys << section + "/" + line.section('=', 0, 0).trimmed();
    }
    return keys;
}

// The lines of a file without its blank lines.
QList<QByteArray> FilledLines(const QByteArray& text) {
    // Lets two files compare equal when they differ just in blank lines; the empty piece after the
    // last line end is dropped as well.
    QList<QByteArray> lines = text.split('\n');
    lines.removeIf([](const QByteArray& line) { return line.trimmed().isEmpty(); });
    return lines;
}

// The result folder hangs on the paths that are set up at run time, so a plain TAppSettings is not
// yet what a first start gives. Call this after InitFolders().
TAppSettings Defaults() {
    TAppSettings settings;
    settings.ResultDir = DefaultResultFolder;
    return settings;
}

} // namespace

// The tests share the program's globals: ReadConfiguration() fills AppSettings from the file at
// ConfigFilePath, and WriteConfiguration() stores it there. Before each test and each data row,
// init() points these globals at a new temporary folder, so the order of the tests does not
// matter. A typical test writes a file by hand, reads it, changes a field, writes, and then looks
// at the bytes or reads again.
class AppConfigTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void firstStartGivesTheDefaults();
    void writtenFileHoldsAllKeysInWritingOrder();
    void roundTripKeepsEveryValue();
    void booleans_data();
    void booleans();
    void integers_data();
    void integers();
    void texts_data();
    void texts();
    void namesMatchInAnyCase();
    void foreignContentIsKept();
    void moduleSectionIsRead_data();
    void moduleSectionIsRead();
    void moduleSectionRoundTrip();
    void codePageValuesKeepTheirOctets();
    void badFilesGiveDefaults_data();
    void badFilesGiveDefaults();
    void unwritableFolderFailsAndKeepsValues();
    void unreadableFilesAreNeverReplaced_data();
    void unreadableFilesAreNeverReplaced();
    void writeErrorNamesTheFileAndTheReason();
    void utf16FileIsReadAndStaysUtf16_data();
    void utf16FileIsReadAndStaysUtf16();
    void fileInALockedFolderIsStillWritten();
    void delTempEmptiesTempFolder_data();
    void delTempEmptiesTempFolder();
    void linkedTempFolderIsNotFollowed();
    void readBeforeInitFoldersDeletesNothing();
    void noDataFolderKeepsNothing_data();
    void noDataFolderKeepsNothing();

private:
    // Owns the folder of the current test. Its destructor removes the folder with its contents,
    // which happens when init() installs the next one or the test object goes away.
    QScopedPointer<QTemporaryDir> Root;
};

void AppConfigTest::init() {
    Root.reset(new QTemporaryDir);
    QVERIFY(Root->isValid());
    // The variables have to be set before InitFolders(), so that the folders of the test are
    // derived from them and not from the account of whoever runs it.
    qputenv("HOME", Root->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Root->filePath("xdg").toLocal8Bit());
    qputenv("appdata", Root->path().toLocal8Bit());
    InitFolders();
    // AppSettings outlives a test, so values left by the one before are wiped here.
    AppSettings = TAppSettings{};
}

void AppConfigTest::firstStartGivesTheDefaults() {
    // Has to exist before the call under test, since it collects the messages shown during its
    // lifetime; the check at the end relies on its list being empty.
    TRecordedMessages messages;
    ReadConfiguration();
    const TAppSettings d = Defaults();
    QVERIFY(AppSettings == d);
    QCOMPARE(AppSettings.ResultDir, DefaultResultFolder);
    // The comparison with Defaults() would not notice a changed default, as both sides would
    // change together. The values are therefore spelled out as well.
    QCOMPARE(AppSettings.PreProcPid, QStringLiteral("0"));
    QCOMPARE(AppSettings.IniThreshold, 500);
    QCOMPARE(AppSettings.MaxPDULength, 2000);
    QCOMPARE(AppSettings.SmallFont, false);
    QCOMPARE(AppSettings.HexMode, false);
    QCOMPARE(AppSettings.IniFilter, false);
    QCOMPARE(AppSettings.AutoUpdate, false);
    QCOMPARE(AppSettings.FilterFile, QString());
    QVERIFY(AppSettings.NewResultWnd && AppSettings.DelTemp && AppSettings.Pos &&
            AppSettings.IniDisp);
    QVERIFY(messages.Entries.isEmpty());
    // Reading alone creates no file; the first write does.
    QVERIFY(!QFileInfo::exists(ConfigFilePath));
}

void AppConfigTest::writtenFileHoldsAllKeysInWritingOrder() {
    ReadConfiguration();
    QVERIFY(WriteConfiguration());
    // These are 29 keys. The section ASN1Modules is absent, because no module files are set and
    // AutoPick has its default. The number and the order are used again in
    // moduleSectionRoundTrip().
    const QStringList expected{
        "Main/ResultDir",       "Main/NewResultWnd",       "Main/DelTemp",
        "Main/PreProcPid",      "Main/ProtocolPid",        "Main/TreeInit",
        "Main/ProtocoSid",      "DR_General/Pos",          "DR_General/SaveInput",
        "DR_General/No",        "DR_General/Description",  "DR_General/Len",
        "DR_General/SmallFont", "DR_General/Root",         "DR_General/Images",
        "DR_General/IniTree",   "DR_General/IniThreshold", "DR_Input/InputFront",
        "DR_Input/HexMode",     "DR_Input/ShowAscii",      "DR_Filter/IniFilter",
        "DR_Filter/FilterFile", "DR_Filter/OnlyFilemode",  "DR_Docking/IniInput",
        "DR_Docking/IniInfo",   "DR_Docking/IniValue",     "DR_Docking/IniDisp",
        "ASN1/MaxPDULength",    "General/AutoUpdate"};
    const QByteArray text = ReadConfig();
    QCOMPARE(KeyOrder(text), expected);
    QCOMPARE(text.count("\n["), 6); // seven sections, the first at the start
    // Blanks around the equals sign are left open, so both forms pass.
    QVERIFY(text.contains("SmallFont = 0") || text.contains("SmallFont=0"));
    QVERIFY(text.contains("IniThreshold = 500") || text.contains("IniThreshold=500"));
}

// A file written by hand with every key at a value other than its default:
// each value arrives in its own field, and writing keeps every line as it was
// (blank lines between the sections aside).
void AppConfigTest::roundTripKeepsEveryValue() {
    const QString results = Root->filePath("my results") + "/";
    // The text names no module section. Since the lines are compared after writing, this also
    // shows that the writer adds no such section while its values are at their defaults.
    const QByteArray text = "[Main]\n"
                            "ResultDir=" +
                            results.toUtf8() +
                            "\n"
                            "NewResultWnd=0\n"
                            "DelTemp=0\n"
                            "PreProcPid=17\n"
                            "ProtocolPid=18\n"
                            "TreeInit=0\n"
                            "ProtocoSid=-5\n"
                            "[DR_General]\n"
                            "Pos=0\n"
                            "SaveInput=0\n"
                            "No=0\n"
                            "Description=0\n"
                            "Len=0\n"
                            "SmallFont=1\n"
                            "Root=0\n"
                            "Images=0\n"
                            "IniTree=0\n"
                            "IniThreshold=2147483647\n"
                            "[DR_Input]\n"
                            "InputFront=0\n"
                            "HexMode=1\n"
                            "ShowAscii=0\n"
                            "[DR_Filter]\n"
                            "IniFilter=1\n"
                            "FilterFile=\"quoted\" filter.flt\n"
                            "OnlyFilemode=0\n"
                            "[DR_Docking]\n"
                            "IniInput=0\n"
                            "IniInfo=0\n"
                            "IniValue=0\n"
                            "IniDisp=0\n"
                            "[ASN1]\n"
                            "MaxPDULength=1\n"
                            "[General]\n"
                            "AutoUpdate=1\n";
    WriteConfig(text);
    ReadConfiguration();

    TAppSettings expected;
    expected.ResultDir = results;
    expected.NewResultWnd = false;
    expected.DelTemp = false;
    expected.PreProcPid = "17";
    expected.ProtocolPid = "18";
    expected.TreeInit = false;
    expected.ProtocoSid = -5;
    expected.Pos = false;
    expected.SaveInput = false;
    expected.No = false;
    expected.Description = false;
    expected.Len = false;
    expected.SmallFont = true;
    expected.Root = false;
    expected.Images = false;
    expected.IniTree = false;
    // The largest 32-bit value has to arrive unchanged; one more would be refused and give the
    // default, as integers_data() shows for another key.
    expected.IniThreshold = 2147483647;
    expected.InputFront = false;
    expected.HexMode = true;
    expected.ShowAscii = false;
    expected.IniFilter = true;
    // Quotation marks are ordinary characters of a value: they are neither removed on reading nor
    // doubled on writing.
    expected.FilterFile = "\"quoted\" filter.flt";
    expected.OnlyFilemode = false;
    expected.IniInput = false;
    expected.IniInfo = false;
    expected.IniValue = false;
    expected.IniDisp = false;
    expected.MaxPDULength = 1;
    expected.AutoUpdate = true;
    QVERIFY(AppSettings == expected);

    QVERIFY(WriteConfiguration());
    QCOMPARE(FilledLines(ReadConfig()), FilledLines(text));
    // Clearing the fields first makes sure that the values compared below come from the written
    // file and not from the earlier read.
    AppSettings = TAppSettings{};
    ReadConfiguration();
    QVERIFY(AppSettings == expected);
}

// A value is on when its first character is 1, so "10" and "1abc" are on, while "true", "yes",
// "-1" and "2" are off. An empty value falls back to the default of its key, the one case in which
// the two result columns differ.
void AppConfigTest::booleans_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("whenDefaultTrue");
    QTest::addColumn<bool>("whenDefaultFalse");
    QTest::newRow("1") << QByteArray("1") << true << true;
    QTest::newRow("0") << QByteArray("0") << false << false;
    QTest::newRow("10 starts with 1") << QByteArray("10") << true << true;
    QTest::newRow("1abc starts with 1") << QByteArray("1abc") << true << true;
    QTest::newRow("true") << QByteArray("true") << false << false;
    QTest::newRow("yes") << QByteArray("yes") << false << false;
    QTest::newRow("-1") << QByteArray("-1") << false << false;
    QTest::newRow("2") << QByteArray("2") << false << false;
    QTest::newRow("empty gives default") << QByteArray("") << true << false;
}

void AppConfigTest::booleans() {
    QFETCH(QByteArray, value);
    QFETCH(bool, whenDefaultTrue);
    QFETCH(bool, whenDefaultFalse);
    // The same value goes to two keys with opposite defaults: NewResultWnd is on by default and
    // AutoUpdate is off.
    WriteConfig("[Main]\nDelTemp=0\nNewResultWnd=" + value + "\n[General]\nAutoUpdate=" + value +
                "\n");
    ReadConfiguration();
    QCOMPARE(AppSettings.NewResultWnd, whenDefaultTrue);
    QCOMPARE(AppSettings.AutoUpdate, whenDefaultFalse);
}

// The whole value has to be a number that fits 32 bits. "12ab" is not cut to 12 and 2147483648 is
// not clamped; both give the default 2000. A negative number passes, even for a length.
void AppConfigTest::integers_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("4096") << 4096;
    QTest::newRow("negative") << QByteArray("-3") << -3;
    QTest::newRow("letters") << QByteArray("abc") << 2000;
    QTest::newRow("digits then letters") << QByteArray("12ab") << 2000;
    QTest::newRow("empty") << QByteArray("") << 2000;
    QTest::newRow("beyond 32 bits") << QByteArray("2147483648") << 2000;
    // Written as a subtraction because 2147483648 does not fit an int. With the minus sign in
    // front the literal would have a wider type and no longer match the column.
    QTest::newRow("lowest 32-bit") << QByteArray("-2147483648") << -2147483647 - 1;
    QTest::newRow("lone minus") << QByteArray("-") << 2000;
}

void AppConfigTest::integers() {
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    WriteConfig("[Main]\nDelTemp=0\n[ASN1]\nMaxPDULength=" + value + "\n");
    ReadConfiguration();
    QCOMPARE(AppSettings.MaxPDULength, expected);
}

void AppConfigTest::texts_data() {
    QTest::addColumn<QByteArray>("line");
    // The placeholder is needed because Qt Test builds the rows before init() runs, when the
    // default folder of the coming test is not yet known.
    QTest::addColumn<QString>("expected"); // "<default>" for DefaultResultFolder
    QTest::newRow("missing key") << QByteArray("") << "<default>";
    // For texts a present but empty key means the empty text, and just a missing key gives the
    // default. Booleans and integers treat an empty value like a missing one.
    QTest::newRow("empty value") << QByteArray("ResultDir=") << "";
    QTest::newRow("plain path") << QByteArray("ResultDir=/data/results/") << "/data/results/";
    QTest::newRow("quotes are part of it") << QByteArray("ResultDir=\"/x y\"") << "\"/x y\"";
    QTest::newRow("utf-8") << QByteArray("ResultDir=/d\xC3\xA4ten/") << "/d\u00e4ten/";
}

void AppConfigTest::texts() {
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    WriteConfig("[Main]\nDelTemp=0\n" + line + "\n");
    ReadConfiguration();
    QCOMPARE(AppSettings.ResultDir, expected == "<default>" ? DefaultResultFolder : expected);
}

// Section and key names are matched without regard to case when reading and when writing.
void AppConfigTest::namesMatchInAnyCase() {
    WriteConfig("[MAIN]\ndeltemp=0\nnewresultwnd=0\n[asn1]\nMAXPDULENGTH=77\n");
    ReadConfiguration();
    QCOMPARE(AppSettings.DelTemp, false);
    QCOMPARE(AppSettings.NewResultWnd, false);
    QCOMPARE(AppSettings.MaxPDULength, 77);
    QVERIFY(WriteConfiguration());
    const QByteArray text = ReadConfig();
    // Writing has to find the existing lines in their own spelling. If it missed them, it would
    // add a second section or key, and these counts would be 2.
    QCOMPARE(text.toLower().count("[main]"), 1);
    QCOMPARE(text.toLower().count("deltemp"), 1);
    QCOMPARE(text.toLower().count("maxpdulength"), 1);
}

// The file has an unknown key in a known section, an unknown section, and comments at the start,
// in the middle and at the end. Writing has to leave them all in place.
void AppConfigTest::foreignContentIsKept() {
    WriteConfig("; written by hand\n[Main]\nDelTemp=0\nLegacy=keep me\n"
                "[Plugins]\n# plugin list\nList=a;b\n[General]\nAutoUpdate=1\n; last words\n");
    ReadConfiguration();
    // The file has no section ASN1, so this change forces the writer to add a section and a key
    // among the foreign lines.
    AppSettings.MaxPDULength = 3000;
    QVERIFY(WriteConfiguration());
    const QByteArray text = ReadConfig();
    for (const char* part : {"; written by hand", "Legacy", "keep me", "[Plugins]", "# plugin list",
                             "a;b", "; last words"})
        QVERIFY2(text.count(part) == 1, part);
    ReadConfiguration();
    QCOMPARE(AppSettings.MaxPDULength, 3000);
    QCOMPARE(AppSettings.AutoUpdate, true);
}

// A module file is a key Module followed by a number from 1 upwards. The files are sorted by that
// number, not by place in the file or as text: 2, 10, 1 become 1, 2, 10, where a text sort would
// give 1, 10, 2.
void AppConfigTest::moduleSectionIsRead_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("autoPick");
    QTest::newRow("no section") << QByteArray() << QStringList{} << true;
    QTest::newRow("in the order of the numbers")
        << QByteArray("[ASN1Modules]\nModule2=b.asn\nModule10=c.asn\nModule1=a.asn\n")
        << QStringList{"a.asn", "b.asn", "c.asn"} << true;
    QTest::newRow("any letter case") << QByteArray("[asn1modules]\nautopick=0\nMODULE1=a.asn\n")
                                     << QStringList{"a.asn"} << false;
    // Just Module2 counts here: Module1 has no value, and 0, X, 01 and -3 are not accepted as
    // numbers, the leading zero included.
    QTest::newRow("empty values and other keys are no files")
        << QByteArray("[ASN1Modules]\nModule1=\nModule2=b.asn\nModule0=z.asn\nModuleX=y.asn\n"
                      "Module01=w.asn\nModule-3=v.asn\n")
        << QStringList{"b.asn"} << true;
    // AutoPick follows the same rule as the other booleans: the first character decides, and an
    // empty value gives the default, which is on.
    QTest::newRow("AutoPick 10 is on")
        << QByteArray("[ASN1Modules]\nAutoPick=10\n") << QStringList{} << true;
    QTest::newRow("AutoPick yes is off")
        << QByteArray("[ASN1Modules]\nAutoPick=yes\n") << QStringList{} << false;
    QTest::newRow("an empty AutoPick is on")
        << QByteArray("[ASN1Modules]\nAutoPick=\n") << QStringList{} << true;
}

void AppConfigTest::moduleSectionIsRead() {
    QFETCH(QByteArray, section);
    QFETCH(QStringList, files);
    QFETCH(bool, autoPick);
    // The section ASN1 stands in front because its name is the beginning of ASN1Modules; its own
    // key must still be read from it.
    WriteConfig("[ASN1]\nMaxPDULength=77\n" + section);
    ReadConfiguration();
    QCOMPARE(AppSettings.ModuleFiles, files);
    QCOMPARE(AppSettings.AutoPick, autoPick);
    QCOMPARE(AppSettings.MaxPDULength, 77);
}

// The files as given (nothing expanded), after the keys of the program's other sections; a
// shorter list leaves no key of a longer one behind, and the section's other keys stay.
void AppConfigTest::moduleSectionRoundTrip() {
    ReadConfiguration();
    // The values would change if anything expanded them: one holds a variable, one is relative and
    // contains a blank. They have to reach the file and come back as they are.
    AppSettings.ModuleFiles = QStringList{"/srv/mods/a.asn", "$HOME/b.asn1", "rel dir/c.asn"};
    AppSettings.AutoPick = false;
    QVERIFY(WriteConfiguration());
    QByteArray text = ReadConfig();
    QStringList keys = KeyOrder(text);
    // The 29 keys of the other sections, then AutoPick and three modules.
    QCOMPARE(keys.size(), 29 + 4);
    QCOMPARE(keys.mid(0, 2), (QStringList{"Main/ResultDir", "Main/NewResultWnd"}));
    // Index 28 is the last of the 29 usual keys. Including it shows that the module section
    // follows directly after them.
    QCOMPARE(keys.mid(28),
             (QStringList{"General/AutoUpdate", "ASN1Modules/AutoPick", "ASN1Modules/Module1",
                          "ASN1Modules/Module2", "ASN1Modules/Module3"}));
    for (const char* line :
         {"AutoPick=0", "Module1=/srv/mods/a.asn", "Module2=$HOME/b.asn1", "Module3=rel dir/c.asn"})
        QVERIFY2(text.contains(line), line);
    const TAppSettings written = AppSettings;
    AppSettings = TAppSettings{};
    ReadConfiguration();
    QVERIFY(AppSettings == written);

    // The module section is the last in the file, so a line appended to the text becomes a key of
    // that section.
    WriteConfig(text + "Note=kept\n");
    ReadConfiguration();
    AppSettings.ModuleFiles = QStringList{"/srv/mods/only.asn"};
    AppSettings.AutoPick = true;
    QVERIFY(WriteConfiguration());
    text = ReadConfig();
    // The list shrank from three files to one. Module2 and Module3 have to be gone, or the next
    // read would bring the old files back, while the foreign key Note stays.
    QCOMPARE(KeyOrder(text).mid(29),
             (QStringList{"ASN1Modules/AutoPick", "ASN1Modules/Module1", "ASN1Modules/Note"}));
    for (const char* line : {"AutoPick=1", "Module1=/srv/mods/only.asn", "Note=kept"})
        QVERIFY2(text.contains(line), line);

    // Back to no modules: the section the file holds stays, without files.
    AppSettings.ModuleFiles.clear();
    QVERIFY(WriteConfiguration());
    // Once the file has the section, AutoPick is still written at its default. Without an existing
    // section the same settings would add nothing, as the 29 keys of a first write show.
    QCOMPARE(KeyOrder(ReadConfig()).mid(29),
             (QStringList{"ASN1Modules/AutoPick", "ASN1Modules/Note"}));
    ReadConfiguration();
    QCOMPARE(AppSettings.ModuleFiles, QStringList{});
    QVERIFY(AppSettings.AutoPick);
}

// A file saved by an editor in a code page: every text value written back as
// the octets it was read as, the changed ones included when they fit.
void AppConfigTest::codePageValuesKeepTheirOctets() {
    // The single octets above 7F are no valid UTF-8, so the reader has to take the file as a code
    // page. The folder name comes from encodeName(), which gives the octets the file system uses.
    const QByteArray results = QFile::encodeName(Root->path()) + "/Ergebnisse f\xFCr M\xFCller/";
    WriteConfig("[Main]\r\nResultDir=" + results + "\r\nPreProcPid=\xA7" +
                "\r\nLegacy=\xE9t\xE9\r\n[DR_Filter]\r\nFilterFile=Filter \xBD.flt\r\n");
    ReadConfiguration();
    // The octet BD has to be read as the character one half, and A7 below as the section sign.
    QCOMPARE(AppSettings.FilterFile, QStringLiteral("Filter \u00bd.flt"));
    QCOMPARE(AppSettings.PreProcPid, QStringLiteral("\u00a7"));
    // A new value has to follow the encoding of the file: this letter is written as the one octet
    // E4, not as the pair C3 A4 that UTF-8 would use.
    AppSettings.ProtocolPid = QStringLiteral("\u00e4");
    QVERIFY(WriteConfiguration());
    const QByteArray text = ReadConfig();
    for (const QByteArray& line :
         {"ResultDir=" + results, QByteArray("PreProcPid=\xA7"), QByteArray("ProtocolPid=\xE4"),
          QByteArray("Legacy=\xE9t\xE9"), QByteArray("FilterFile=Filter \xBD.flt")})
        QVERIFY2(text.contains(line), line.constData());
    const TAppSettings before = AppSettings;
    ReadConfiguration();
    QVERIFY(AppSettings == before);
}

// Text that reads as nothing of ours gives the defaults and is written over.
// Binary data is not text: see unreadableFilesAreNeverReplaced.
void AppConfigTest::badFilesGiveDefaults_data() {
    QTest::addColumn<QByteArray>("text");
    const int nearlyMiB = (1 << 20) - 64; // long, but within the size that is read
    // The brackets and equals signs form no usable section or key, and DelTemp without an equals
    // sign sets nothing.
    QTest::newRow("garbage lines") << QByteArray("[[[\n=\n==\nDelTemp\n]\n\xFF\xFE\n");
    // The text is 1048533 bytes long, 43 short of 1 MiB, so it is still read. The value is far
    // beyond 32 bits and gives the default.
    QTest::newRow("very long value") << "[ASN1]\nMaxPDULength=" + QByteArray(nearlyMiB, '9') + "\n";
    // Room is left for the keys written after it: the file must stay readable.
    QTest::newRow("very long section") << "[" + QByteArray(nearlyMiB - 4096, 'S') + "]\nk=v\n";
}

void AppConfigTest::badFilesGiveDefaults() {
    QFETCH(QByteArray, text);
    TRecordedMessages messages;
    WriteConfig(text);
    ReadConfiguration();
    QVERIFY(AppSettings == Defaults());
    // These files were read in full, so they may be written. The second read shows that the result
    // is still a readable file that gives the same settings.
    QVERIFY(WriteConfiguration());
    ReadConfiguration();
    QVERIFY(AppSettings == Defaults());
    QVERIFY(messages.Entries.isEmpty());
}

void AppConfigTest::unwritableFolderFailsAndKeepsValues() {
    // The first read takes place while the path is still good, so the failures below come from the
    // write itself and not from a file that could not be read.
    ReadConfiguration();
    // A path below a regular file can never be created, not even by root.
    QFile blocker(Root->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ConfigFilePath = Root->filePath("blocker/qelvan.ini");
    AppSettings.MaxPDULength = 1234;
    const TAppSettings before = AppSettings;
    QVERIFY(!WriteConfiguration());
    // A failed write must not reset or change the settings in memory, so the user can go on with
    // them or try again.
    QVERIFY(AppSettings == before);

    ConfigFilePath = Root->path(); // a folder where the file should be
    QVERIFY(!WriteConfiguration());
    QVERIFY(AppSettings == before);
}

void AppConfigTest::unreadableFilesAreNeverReplaced_data() {
    QTest::addColumn<QString>("kind"); // "text", "no permission", or a kind of specialfiles.h
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    QByteArray binary;
    // All 256 byte values, the zero byte among them.
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    // Valid settings that differ from the defaults. If any part of such a file were used, the
    // comparison with Defaults() would fail.
    const QByteArray own = "[Main]\nDelTemp=0\n[ASN1]\nMaxPDULength=77\n";
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QTest::newRow("binary") << "text" << binary + binary << "not a text file";
    // The zero byte is added as an array of length 1, because a string literal would end at it
    // when turned into a QByteArray. Good settings before and after it do not make the file
    // acceptable.
    QTest::newRow("NUL inside a value")
        << "text"
        << "[Main]\nDelTemp=0\nResultDir=/a" + QByteArray(1, '\0') + "b\n" + own
        << "not a text file";
    // The encoder writes no byte order mark unless told to. Without the mark, each plain letter of
    // the text shows up as an octet followed by a zero octet, which counts as binary.
    QTest::newRow("UTF-16 without mark")
        << "text" << QByteArray(utf16.encode(QString(own))) << "not a text file";
    // The comment line alone has 1 MiB after its semicolon, so the file is over the limit. The key
    // behind it is what a write after a partial read would lose.
    QTest::newRow("larger than 1 MiB")
        << "text" << own + ";" + QByteArray(1 << 20, 'c') + "\nLast=key\n"
        << "larger than 1 MiB";
    QTest::newRow("no read permission") << "no permission" << own << "Permission denied";
    // Reading the zero device never comes to an end, so the kind of file has to be found out
    // before its contents are read.
    QTest::newRow("link to the zero device")
        << "zero device" << QByteArray() << "not a regular file";
    // Opening a pipe for reading normally waits until someone opens it for writing; a plain open
    // would hang the program at start.
    QTest::newRow("named pipe") << "fifo" << QByteArray() << "not a regular file";
}

// A file that is read only in part, or not at all, gives the defaults and is
// never written over: that would lose the user's keys. The user hears of it
// at start, and the message at the next write names the file and why.
void AppConfigTest::unreadableFilesAreNeverReplaced() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    if (kind == "text" || kind == "no permission")
        WriteConfig(text);
    else
        QVERIFY(MakeSpecialFile(kind, ConfigFilePath));
    // Taken away after the text has been written, as WriteConfig() needs to open the file itself.
    if (kind == "no permission") QVERIFY(QFile::setPermissions(ConfigFilePath, {}));
    const QFileInfo before(ConfigFilePath);
    const QString path = QDir::toNativeSeparators(ConfigFilePath);
    TRecordedMessages messages;
    QString problem;
    bool written = true;
    {
        // Permission bits do not stop a process that runs as root, which matters for the row
        // without read permission. The guard is held just for the read and the write.
        TPermissionBitsApply bits;
        ReadConfiguration();
        QVERIFY(AppSettings == Defaults());
        // A changed setting gives the write something to save, and it must be refused all the
        // same.
        AppSettings.MaxPDULength = 3000;
        written = WriteConfiguration(&problem);
    }
    QVERIFY(!written);
    const QFileInfo after(ConfigFilePath);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isFile(), before.isFile());
    // The right to read is given back so that the contents can be compared below.
    if (kind == "no permission") QVERIFY(QFile::setPermissions(ConfigFilePath, QFile::ReadOwner));
    // The pipe and the zero device are left out because reading them here would hang or never end.
    if (kind != "fifo" && kind != "zero device") QCOMPARE(ReadConfig(), text);

    // One message in all: the read shows the warning, whereas the write shows nothing itself and
    // hands its reason back through the parameter. The caller turns that into text with
    // IniWriteErrorText().
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Kind, TMessageKind::Warning);
    const QStringList warning = messages.Entries[0].Text.split('\n');
    QCOMPARE(warning, QStringList({"The settings file", path, "could not be read: " + reason + ".",
                                   "The default settings are used; the file is left as it is."}));
    QCOMPARE(IniWriteErrorText(problem).split('\n'),
             QStringList({"Ini-File could not be written !", path,
                          "It could not be read (" + reason + ") and is left as it is."}));
}

// A failed write says which file and why, below the message's first line.
void AppConfigTest::writeErrorNamesTheFileAndTheReason() {
    ReadConfiguration();
    // A path below a regular file can never be created, not even by root.
    QFile blocker(Root->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Set after the read, so that the settings were read normally and just the write meets the bad
    // path.
    ConfigFilePath = Root->filePath("blocker/qelvan.ini");
    QString problem;
    QVERIFY(!WriteConfiguration(&problem));
    const QStringList lines = IniWriteErrorText(problem).split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Ini-File could not be written !"));
    QCOMPARE(lines[1], QDir::toNativeSeparators(ConfigFilePath));
    // The reason comes from the system and its wording may vary, so it is not compared. It must be
    // more than a bare full stop and end with one.
    QVERIFY2(lines[2].size() > 1 && lines[2] != "." && lines[2].endsWith('.'),
             qPrintable(lines[2]));
}

void AppConfigTest::utf16FileIsReadAndStaysUtf16_data() {
    QTest::addColumn<int>("encoding");
    QTest::newRow("little endian") << int(QStringConverter::Utf16LE);
    QTest::newRow("big endian") << int(QStringConverter::Utf16BE);
}

// Windows editors often save a settings file as UTF-16 with a byte order mark.
void AppConfigTest::utf16FileIsReadAndStaysUtf16() {
    QFETCH(int, encoding);
    const auto utf16 = QStringConverter::Encoding(encoding);
    // The byte order mark is what makes this file readable; the same encoding without it is
    // refused in unreadableFilesAreNeverReplaced().
    QStringEncoder encoder(utf16, QStringConverter::Flag::WriteBom);
    // The folder ends in a backslash directly before the line end. The backslash must not be taken
    // as an escape or as a sign that the line goes on, and the carriage return must not become
    // part of the value.
    WriteConfig(
        encoder.encode(QStringLiteral("[Main]\r\nDelTemp=0\r\nResultDir=C:\\D\u00e4ten\\\r\n"
                                      "Legacy=\u00fcbrig\r\n[ASN1]\r\nMaxPDULength=77\r\n")));
    ReadConfiguration();
    QCOMPARE(AppSettings.DelTemp, false);
    QCOMPARE(AppSettings.MaxPDULength, 77);
    QCOMPARE(AppSettings.ResultDir, QStringLiteral("C:\\D\u00e4ten\\"));
    AppSettings.MaxPDULength = 3000;
    QVERIFY(WriteConfiguration());
    const QByteArray saved = ReadConfig();
    QStringDecoder decoder(utf16);
    const QString text = decoder.decode(saved);
    // FF FE marks little endian and FE FF big endian, so this shows that the byte order of the
    // original file was kept as well.
    QVERIFY(saved.startsWith(utf16 == QStringConverter::Utf16LE ? "\xFF\xFE" : "\xFE\xFF"));
    QVERIFY(!decoder.hasError());
    // Characters beyond ASCII in a foreign key have to survive too, not just the values the
    // program knows.
    QVERIFY(text.contains(QStringLiteral("Legacy=\u00fcbrig")));
    QVERIFY(text.contains(QStringLiteral("MaxPDULength=3000")));
    ReadConfiguration();
    QCOMPARE(AppSettings.MaxPDULength, 3000);
    QCOMPARE(AppSettings.ResultDir, QStringLiteral("C:\\D\u00e4ten\\"));
}

// A file the user may write, in a data folder that takes no new files.
void AppConfigTest::fileInALockedFolderIsStillWritten() {
    WriteConfig("[Main]\nDelTemp=0\n[Mine]\nKey=kept\n");
    ReadConfiguration();
    // Without write permission on the folder, no new file can be created there or renamed into
    // place. The existing file may still be opened and written, and that is the way the write has
    // to succeed.
    QVERIFY(QFile::setPermissions(AppDataFolder, QFile::ReadOwner | QFile::ExeOwner));
    AppSettings.MaxPDULength = 4321;
    bool written = false;
    {
        TPermissionBitsApply bits;
        written = WriteConfiguration();
    }
    // The permission is given back before any check can leave the test, as the temporary folder
    // could not be cleared otherwise. For the same reason the result is kept in a variable and
    // checked afterwards.
    QFile::setPermissions(AppDataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(written);
    AppSettings = TAppSettings{};
    ReadConfiguration();
    QCOMPARE(AppSettings.MaxPDULength, 4321);
    QVERIFY(ReadConfig().contains("Key=kept"));
}

void AppConfigTest::delTempEmptiesTempFolder_data() {
    QTest::addColumn<QByteArray>("delTemp");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("DelTemp 1") << QByteArray("1") << true;
    QTest::newRow("DelTemp 0") << QByteArray("0") << false;
    // An empty entry makes the test write an empty file, so DelTemp takes its default, which is
    // on.
    QTest::newRow("DelTemp missing: on") << QByteArray("") << true;
}

void AppConfigTest::delTempEmptiesTempFolder() {
    QFETCH(QByteArray, delTemp);
    QFETCH(bool, emptied);
    WriteConfig(delTemp.isEmpty() ? QByteArray() : "[Main]\nDelTemp=" + delTemp + "\n");
    // Two levels of folders show that the emptying goes down into subfolders and does not stop at
    // the files on top.
    QVERIFY(QDir().mkpath(TempFolder + "old/nested"));
    QFile old(TempFolder + "old/nested/1234.XML");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    TRecordedMessages messages;
    ReadConfiguration();
    // The folder itself has to be there afterwards in all rows; just its contents may go.
    QVERIFY(QFileInfo(TempFolder).isDir());
    QCOMPARE(QFileInfo::exists(old.fileName()), !emptied);
    QVERIFY(messages.Entries.isEmpty());
}

// The temporary folder is replaced by a link to a folder elsewhere. Emptying it must not reach
// through the link and delete the files there.
void AppConfigTest::linkedTempFolderIsNotFollowed() {
    const QString outside = Root->filePath("outside");
    QVERIFY(QDir().mkpath(outside));
    QFile keep(outside + "/keep.txt");
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    // Removes an empty folder only, so this also checks that init() left nothing in it.
    QVERIFY(QDir().rmdir(TempFolder));
    // TempFolder ends with a separator, which is cut off because the link needs a plain name.
    QVERIFY(QFile::link(outside, TempFolder.chopped(1)));
    TRecordedMessages messages;
    ReadConfiguration();
    // Shows that the emptying was really switched on; with it off, the surviving file would prove
    // nothing.
    QVERIFY(AppSettings.DelTemp);
    QVERIFY(QFileInfo(keep.fileName()).isFile());
    // Whatever became of the link, the program must find a usable folder at this path.
    QVERIFY(QFileInfo(TempFolder).isDir());
    QVERIFY(messages.Entries.isEmpty());
}

namespace {

// A folder the program might be started from, with files that are not ours.
struct TStartFolder {
    // Lays out Temp and keep.txt where relative paths would lead if the folder variables were
    // empty, and then makes this the current folder of the process. Failures are not reported
    // here; a file that could not be made shows up as Untouched() being false.
    explicit TStartFolder(const QString& path) : Path(path) {
        QDir().mkpath(Path + "/Temp");
        for (const QString& name : {QString("keep.txt"), QString("Temp/keep.xml")}) {
            QFile file(Path + "/" + name);
            if (file.open(QIODevice::WriteOnly)) file.write("x");
        }
        // Has to be fetched before the change, since the destructor returns to it.
        Previous = QDir::currentPath();
        QDir::setCurrent(Path);
    }
    // Goes back even when a failed check leaves the test early. Otherwise the process would stay
    // in a folder that the next init() removes.
    ~TStartFolder() { QDir::setCurrent(Previous); }
    // Looks at whether the two files exist, not at what they contain.
    bool Untouched() const {
        return QFileInfo(Path + "/keep.txt").isFile() &&
               QFileInfo(Path + "/Temp/keep.xml").isFile();
    }
    QString Path;
    QString Previous;
};

const QString NoSettingsText =
    QStringLiteral("Data Folder could not be created, settings cannot be kept !");

} // namespace

void AppConfigTest::readBeforeInitFoldersDeletesNothing() {
    // init() has already run InitFolders(), so the state before that call is restored by hand.
    // With these paths empty, a name appended to one of them would be looked up in the current
    // folder.
    AppDataFolder.clear();
    ConfigFilePath.clear();
    TempFolder.clear();
    DefaultResultFolder.clear();
    TreeViewFolder.clear();
    TStartFolder start(Root->filePath("start"));
    TRecordedMessages messages;
    ReadConfiguration();
    QVERIFY(start.Untouched());
    // Emptying is on by default, so the files were spared because there is no known folder and not
    // because the option was off.
    QVERIFY(AppSettings.DelTemp);
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Kind, TMessageKind::Warning);
    QCOMPARE(messages.Entries[0].Text, NoSettingsText);
}

void AppConfigTest::noDataFolderKeepsNothing_data() {
    // A placeholder again, because the temporary folder of the row does not exist yet when the
    // rows are built.
    QTest::addColumn<QString>("appdata"); // "<locked>" for a folder without write permission
    QTest::newRow("folder without write permission") << "<locked>";
    // On Linux not even root can create a folder below /proc, so this row does not depend on
    // permission bits.
    QTest::newRow("read-only file system") << "/proc";
}

// Without a data folder every path is relative to the start folder: nothing
// there is deleted, read or written, and the user hears of it once.
void AppConfigTest::noDataFolderKeepsNothing() {
    QFETCH(QString, appdata);
    if (appdata == "<locked>") {
        appdata = Root->filePath("locked");
        QVERIFY(QDir().mkpath(appdata));
        QVERIFY(QFile::setPermissions(appdata, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Replaces the value set by init(); it takes effect with the second InitFolders() call below.
    qputenv("appdata", appdata.toLocal8Bit());
    TStartFolder start(Root->filePath("start"));
    // If this file were read, Temp would be emptied and the length would become 77, so both
    // mistakes would show.
    const QByteArray own = "[Main]\nDelTemp=1\n[ASN1]\nMaxPDULength=77\n";
    {
        // The block closes the file before the program runs, so its contents are on disk by then.
        QFile file(start.Path + "/qelvan.ini");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(own);
    }
    TRecordedMessages messages;
    {
        TPermissionBitsApply bits;
        InitFolders();
        ReadConfiguration();
        QVERIFY(start.Untouched());
        QVERIFY(AppSettings == Defaults());
        AppSettings.MaxPDULength = 99;
        // The write reports success although nothing is stored: the user has already been told
        // that settings cannot be kept, and a write error would only repeat it.
        QVERIFY(WriteConfiguration());
        // A second round of reading and writing, to show that the warning does not come again.
        ReadConfiguration();
        QVERIFY(WriteConfiguration());
    }
    QVERIFY(start.Untouched());
    QFile file(start.Path + "/qelvan.ini");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The length was set to 99 before two writes, so unchanged contents show that neither of them
    // reached the file in the start folder.
    QCOMPARE(file.readAll(), own);
    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Kind, TMessageKind::Warning);
    QCOMPARE(messages.Entries[0].Caption, QStringLiteral("Warning"));
    QCOMPARE(messages.Entries[0].Text, NoSettingsText);
}

// Runs the tests with a core application, so no display is needed. The included moc file carries
// the meta-object code that a Q_OBJECT class declared in a source file needs.
QTEST_GUILESS_MAIN(AppConfigTest)
#include "appconfig_test.moc"
