// Tests of the INI text: what it keeps, what it matches and what it refuses.
#include <QtTest>

#include "filesizelimit.h"
#include "inifile.h"
#include "permissionbits.h"
#include "specialfiles.h"

#include <QStringEncoder>

namespace {

// An encoder writes the mark only once, at its start. A new one for each call gives every encoded
// text its own mark, which the row without a mark then cuts off again.
QByteArray Encoded(QStringConverter::Encoding encoding, const QString& text) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Returns an empty array for a missing file too. The full disk test uses this for its row without
// an old file and therefore checks separately whether the file exists.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing alone empties a file that is already there, so the data becomes its whole
// content. A short write counts as failure.
bool WriteBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

// Most tests follow one path: load octets, set values, save, load the result and read the values
// again, because a fault in writing often shows only when the text is parsed anew. Value gives an
// optional, so a missing key (nullopt) stays distinct from a key with an empty value. Slots ending
// in _data supply the rows for the slot of the same name, which runs once for each row.
class IniFileTest : public QObject {
    Q_OBJECT
private slots:
    void namesMatchInAnyCase();
    void keysAreListedAndRemoved();
    void keepsWhatItDoesNotSet_data();
    void keepsWhatItDoesNotSet();
    void lineBreaksCannotAddKeys();
    void valueComesBackAfterSaveAndLoad_data();
    void valueComesBackAfterSaveAndLoad();
    void badInputNeverCrashes_data();
    void badInputNeverCrashes();
    void missingFileIsEmpty();
    void unwritablePathFails();
    void onlyWholeTextLoads_data();
    void onlyWholeTextLoads();
    void valuesKeepTheirOctets_data();
    void valuesKeepTheirOctets();
    void utf16IsWrittenBackAsUtf16_data();
    void utf16IsWrittenBackAsUtf16();
    void onlyBoundedRegularFilesAreRead_data();
    void onlyBoundedRegularFilesAreRead();
    void fileInALockedFolderIsWrittenInPlace();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
};

void IniFileTest::namesMatchInAnyCase() {
    TIniText ini;
    QVERIFY(ini.Load("[main]\ndeltemp=0\nResultDir=\n"));
    QCOMPARE(ini.Value("MAIN", "DelTemp"), std::optional<QString>("0"));
    // The file has the line "ResultDir=", so the key exists and its value is an empty string.
    // Missing has no line at all and gives nullopt.
    QCOMPARE(ini.Value("Main", "resultdir"), std::optional<QString>(""));
    QCOMPARE(ini.Value("Main", "Missing"), std::nullopt);
    QVERIFY(ini.HasSection("MAIN"));
    QVERIFY(!ini.HasSection("Other"));

    ini.SetValue("MAIN", "DELTEMP", "1");
    const QByteArray saved = ini.Save();
    // A sum of 1 means that the set went into the section already there instead of adding a second
    // one in capitals. Which of the two spellings is saved is left open.
    QCOMPARE(saved.count("[main]") + saved.count("[MAIN]"), 1);
    QVERIFY(ini.Load(saved));
    QCOMPARE(ini.Value("main", "deltemp"), std::optional<QString>("1"));
}

// Keys in the order of the file, those whose names are not UTF-8 left out (no lookup by text
// finds them); a removed key is gone after a save, its section, the other keys and their
// comments stay.
void IniFileTest::keysAreListedAndRemoved() {
    TIniText ini;
    // The literal is split after \xBF because the d that follows is a hexadecimal digit and would
    // be read as part of the escape.
    QVERIFY(ini.Load("[S]\nb=1\na=2\nM\xFC=3\n; note on c\nc=\n\xEF\xBB\xBF"
                     "d=5\n[T]\nb=4\n"));
    // A byte order mark that begins a name is a character of the name, as in a value.
    QCOMPARE(ini.Keys("s"), (QStringList{"b", "a", "c", QStringLiteral("\uFEFFd")}));
    // Looking up the listed name itself shows that Keys and Value agree on the mark as part of the
    // name.
    QCOMPARE(ini.Value("S", ini.Keys("S").last()), QStringLiteral("5"));
    QCOMPARE(ini.Keys("none"), QStringList{});
    ini.RemoveKey("S", "A");
    // Removing a key that isn't there must change nothing; the list after the reload still has the
    // three other names.
    ini.RemoveKey("S", "missing");
    TIniText again;
    QVERIFY(again.Load(ini.Save()));
    QCOMPARE(again.Keys("S"), (QStringList{"b", "c", QStringLiteral("\uFEFFd")}));
    QVERIFY(!again.Value("S", "a"));
    QCOMPARE(again.Value("T", "b"), QStringLiteral("4"));
    QVERIFY(again.Save().contains("; note on c"));
    again.RemoveKey("T", "b");
    // Keys gives an empty list both for an unknown section and for one without keys, so only
    // HasSection can tell that T is still there.
    QVERIFY(again.HasSection("T"));
    QCOMPARE(again.Keys("T"), QStringList{});
}

void IniFileTest::keepsWhatItDoesNotSet_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("kept");
    QTest::newRow("other section and key")
        << QByteArray("[Main]\nDelTemp=0\nOwnKey=own value\n[Foreign]\nx=\"quoted\"\n")
        << QByteArrayList{"OwnKey", "own value", "[Foreign]", "\"quoted\""};
    QTest::newRow("comments before entries")
        << QByteArray("; file comment\n\n[Main]\n# key comment\nDelTemp=0\n")
        << QByteArrayList{"; file comment", "# key comment"};
    // No entry follows these remarks, so a parser that attached comments only to the next entry
    // would lose them.
    QTest::newRow("comments after the last key")
        << QByteArray("[Main]\r\nDelTemp=0\r\n; closing remark\r\n# second remark\r\n")
        << QByteArrayList{"; closing remark", "# second remark"};
    // Only the comment is required to survive; the row makes no demand on the junk line itself.
    QTest::newRow("comment before a junk line at the end")
        << QByteArray("[Main]\nDelTemp=0\n; before junk\njunk line\n")
        << QByteArrayList{"; before junk"};
    // Here neither section exists, so both calls of SetValue in the test have to create theirs,
    // without disturbing the comments.
    QTest::newRow("only comments") << QByteArray("; a\n; b\n") << QByteArrayList{"; a", "; b"};
}

void IniFileTest::keepsWhatItDoesNotSet() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, kept);
    TIniText ini;
    QVERIFY(ini.Load(text));
    ini.SetValue("Main", "DelTemp", "1");
    ini.SetValue("Added", "Key", "2");
    const QByteArray saved = ini.Save();
    for (const QByteArray& part : kept) {
        // Exactly one occurrence is required: none would mean the part was lost, two that the save
        // wrote it twice.
        QVERIFY2(saved.count(part) == 1, part.constData());
    }
    QVERIFY(ini.Load(saved));
    QCOMPARE(ini.Value("Main", "DelTemp"), std::optional<QString>("1"));
    QCOMPARE(ini.Value("Added", "Key"), std::optional<QString>("2"));
}

void IniFileTest::lineBreaksCannotAddKeys() {
    TIniText ini;
    // Written out as it stands, this value would end its own line and open a section with a
    // DelTemp key. After the reload that key must be absent, while the start of the value is still
    // in ResultDir.
    ini.SetValue("Main", "ResultDir", "C:\\x\r\n[Main]\nDelTemp=0");
    QVERIFY(ini.Load(ini.Save()));
    QCOMPARE(ini.Value("Main", "DelTemp"), std::nullopt);
    QVERIFY(ini.Value("Main", "ResultDir")->startsWith("C:\\x"));
}

// What a value reads as right after it is set is what it reads as after a save
// and a load, in a file that stays readable.
void IniFileTest::valueComesBackAfterSaveAndLoad_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // CR and LF each turn into one blank, which is why the expected text has two blanks before
    // DelTemp.
    QTest::newRow("line breaks") << QByteArray() << "C:\\x\r\nDelTemp=0"
                                 << "C:\\x  DelTemp=0";
    // Both control characters become blanks. The literal is split because the b after \x1b would
    // otherwise count as a further hexadecimal digit.
    QTest::newRow("control character") << QByteArray()
                                       << QString("/tmp/a\x01\x1b"
                                                  "b")
                                       << "/tmp/a  b";
    QTest::newRow("blanks and tabs at the ends") << QByteArray() << " \t/tmp/x \t"
                                                 << "/tmp/x";
    QTest::newRow("byte order mark first")
        << QByteArray() << QString(QChar(0xFEFF)) + "x" << QString(QChar(0xFEFF)) + "x";
    // The octet E9 makes this a code page file. The value is the two characters U+00C3 and U+00A9;
    // written as one octet each they would be C3 A9, which reads back as UTF-8 for the single
    // character U+00E9. The value must return as two characters.
    QTest::newRow("code page octets that read as UTF-8")
        << QByteArray("[Main]\nOther=R\xE9sultats\n") << QString::fromUtf8("\xC3\x83\xC2\xA9")
        << QString::fromUtf8("\xC3\x83\xC2\xA9");
    // After the lone CR stands a second ResultDir line. Should it still be a line of its own after
    // the save, its b could win over the value just set.
    QTest::newRow("a CR alone ends a closing comment")
        << QByteArray("[Main]\nResultDir=a\n; remark\rResultDir=b\n") << "/tmp"
        << "/tmp";
    // The blank line keeps FF FE away from the start of the file. If a save dropped that line, the
    // text would begin with the UTF-16 little endian mark and be decoded as something else on the
    // next load.
    QTest::newRow("first key begins like a UTF-16 mark")
        << QByteArray("\n\xFF\xFEkey=1\n") << "/tmp"
        << "/tmp";
}

void IniFileTest::valueComesBackAfterSaveAndLoad() {
    QFETCH(QByteArray, file);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    TIniText ini;
    QVERIFY(ini.Load(file));
    ini.SetValue("Main", "ResultDir", value);
    // Checked before the save as well, since SetValue must already clean the value: a program that
    // reads its setting at once has to see what the next start will see.
    QCOMPARE(ini.Value("Main", "ResultDir"), std::optional<QString>(expected));
    TIniText again;
    QVERIFY(again.Load(ini.Save()));
    QCOMPARE(again.Value("Main", "ResultDir"), std::optional<QString>(expected));
}

void IniFileTest::badInputNeverCrashes_data() {
    QTest::addColumn<QByteArray>("text");
    // Holds each octet value once, NUL and the escape character included.
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    QTest::newRow("binary bytes") << binary + "\n[Main]\nDelTemp=0\n" + binary;
    QTest::newRow("garbage lines")
        << QByteArray("no equals here\n[unclosed\n=value only\n]]]\n[Main]\n");
    QTest::newRow("very long value") << "[Main]\nResultDir=" + QByteArray(1 << 20, 'x') + "\n";
    QTest::newRow("only comments") << QByteArray("; a\n; b\n");
    QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBF[Main]\nDelTemp=0\n");
}

void IniFileTest::badInputNeverCrashes() {
    QFETCH(QByteArray, text);
    TIniText ini;
    // The result is ignored on purpose, since some rows may be refused. What counts is that the
    // object stays usable after either outcome: a value can be set, and the saved text loads
    // again.
    ini.Load(text);
    ini.Value("Main", "DelTemp");
    ini.SetValue("Main", "DelTemp", "1");
    QVERIFY(ini.Load(ini.Save()));
    QCOMPARE(ini.Value("Main", "DelTemp"), std::optional<QString>("1"));
}

void IniFileTest::missingFileIsEmpty() {
    QTemporaryDir dir;
    TIniText ini;
    // A file that doesn't exist is no error: loading succeeds and leaves the text without
    // sections.
    QVERIFY(ini.LoadFile(dir.filePath("none.ini")));
    QVERIFY(!ini.HasSection("Main"));
}

void IniFileTest::unwritablePathFails() {
    QTemporaryDir dir;
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    TIniText ini;
    ini.SetValue("Main", "DelTemp", "1");
    // A component of this path is a regular file, so no folder can be made below it, whatever
    // rights the user has. The save that follows shows that the same object can still be written
    // elsewhere.
    QVERIFY(!ini.SaveFile(dir.filePath("plain/below/x.ini")));
    QVERIFY(ini.SaveFile(dir.filePath("x.ini")));
}

void IniFileTest::onlyWholeTextLoads_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("loads");
    const QString text = QStringLiteral("[Main]\r\nDelTemp=0\r\n");
    QTest::newRow("8-bit text") << text.toLatin1() << true;
    QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + text.toLatin1() << true;
    // E4 followed by a plain letter is not valid UTF-8, yet the text is accepted as 8-bit text in
    // a code page.
    QTest::newRow("code page letters") << text.toLatin1() + "Dir=D\xE4ten\r\n" << true;
    // This control character is accepted at the end of the text, whereas the escape character in
    // the last row causes a refusal.
    QTest::newRow("end-of-file mark") << text.toLatin1() + "\x1A" << true;
    QTest::newRow("UTF-16 LE with mark") << Encoded(QStringConverter::Utf16LE, text) << true;
    QTest::newRow("UTF-16 BE with mark") << Encoded(QStringConverter::Utf16BE, text) << true;
    // Without its first two octets the text has no mark, and each of its ASCII characters brings a
    // NUL octet with it.
    QTest::newRow("UTF-16 LE without mark")
        << Encoded(QStringConverter::Utf16LE, text).sliced(2) << false;
    QTest::newRow("UTF-16 of odd length")
        << Encoded(QStringConverter::Utf16LE, text) + "x" << false;
    // In little endian order these octets are D800, a high surrogate, and 0041, the letter A,
    // where a low surrogate would have to follow. The length is given because the literal begins
    // with a NUL.
    QTest::newRow("UTF-16 broken surrogate")
        << Encoded(QStringConverter::Utf16LE, text) + QByteArray("\x00\xD8\x41\x00", 4) << false;
    QTest::newRow("UTF-16 holding NUL")
        << Encoded(QStringConverter::Utf16LE, text + QChar(0) + "x=1") << false;
    QTest::newRow("NUL inside a value")
        << QByteArray("[Main]\nDelTemp=0\nResultDir=/a\0/b\n", 31) << false;
    // The text has 17 octets and the NUL is the 18th. Without the explicit length the array would
    // end before the NUL, and the row would test an ordinary file.
    QTest::newRow("NUL after the keys") << QByteArray("[Main]\nDelTemp=0\n\0", 18) << false;
    QTest::newRow("escape character") << QByteArray("[Main]\nDelTemp=0\x1B[0m\n") << false;
}

// Text that the parser would read only in part is refused whole.
void IniFileTest::onlyWholeTextLoads() {
    QFETCH(QByteArray, data);
    QFETCH(bool, loads);
    TIniText ini;
    // A section from before the load: its absence afterwards shows that Load replaces the old
    // content, and also that a refused text leaves the object empty rather than unchanged.
    ini.SetValue("Old", "Key", "1");
    QCOMPARE(ini.Load(data), loads);
    // In several refused rows the DelTemp line stands before the offending octets, so nullopt
    // proves that nothing read up to that point is kept.
    QCOMPARE(ini.Value("Main", "DelTemp"), loads ? std::optional<QString>("0") : std::nullopt);
    QVERIFY(!ini.HasSection("Old"));
}

void IniFileTest::valuesKeepTheirOctets_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("read");        // Main/Dir as Value gives it
    QTest::addColumn<QString>("newValue");    // set to Main/Dir; empty: set to what was read
    QTest::addColumn<QByteArray>("expected"); // Main/Dir's line in the saved text
    const QByteArray latin1 = "[Main]\r\nDir=C:\\D\xE4ten\\\r\nOther=M\xFCller\r\n";
    const QByteArray utf8 = "[Main]\r\nDir=C:\\D\xC3\xA4ten\\\r\nOther=M\xC3\xBCller\r\n";
    // The value ends in a backslash directly before the line break. It must be read as an ordinary
    // character that neither escapes the break nor joins the next line to this one.
    const QString daten = QStringLiteral("C:\\D\u00e4ten\\");
    QTest::newRow("code page, set to what was read")
        << latin1 << daten << "" << QByteArray("Dir=C:\\D\xE4ten\\");
    QTest::newRow("code page, a new value")
        << latin1 << daten << QStringLiteral("/b\u00fcro") << QByteArray("Dir=/b\xFCro");
    // The euro sign has no octet in Latin-1, so this value alone is written as UTF-8, E2 82 AC,
    // while the line of Other keeps its single octet FC.
    QTest::newRow("code page, a value beyond it")
        << latin1 << daten << QStringLiteral("/\u20ac") << QByteArray("Dir=/\xE2\x82\xAC");
    QTest::newRow("UTF-8, set to what was read")
        << utf8 << daten << "" << QByteArray("Dir=C:\\D\xC3\xA4ten\\");
    QTest::newRow("UTF-8, a new value")
        << utf8 << daten << QStringLiteral("/b\u00fcro") << QByteArray("Dir=/b\xC3\xBCro");
    // The encoding is judged value by value: the lone E4 is read as a code page letter although
    // Other in the same file is valid UTF-8, and setting the same text again must not turn E4 into
    // C3 A4.
    QTest::newRow("UTF-8 file, one value in a code page")
        << QByteArray("[Main]\nDir=x\xE4\nOther=\xC3\xBC\n") << QStringLiteral("x\u00e4") << ""
        << QByteArray("Dir=x\xE4");
}

// An 8-bit file in a code page reads and writes back as it was: what is not
// changed keeps its octets.
void IniFileTest::valuesKeepTheirOctets() {
    QFETCH(QByteArray, file);
    QFETCH(QString, read);
    QFETCH(QString, newValue);
    QFETCH(QByteArray, expected);
    TIniText ini;
    QVERIFY(ini.Load(file));
    QCOMPARE(ini.Value("Main", "Dir"), std::optional<QString>(read));
    // Other is the last line in each of the files, so this takes that line alone; trimming later
    // removes its line break.
    const QByteArray other = file.mid(file.indexOf("Other="));
    ini.SetValue("Main", "Dir", newValue.isEmpty() ? read : newValue);
    // Setting a key to the value it already has must not encode it anew, so the original octets
    // are expected in the saved text.
    ini.SetValue("Main", "Other", *ini.Value("Main", "Other"));
    ini.SetValue("Main", "Added", "1");
    const QByteArray saved = ini.Save();
    QVERIFY2(saved.contains(expected), saved.constData());
    QVERIFY2(saved.contains(other.trimmed()), saved.constData());
    QVERIFY(ini.Load(saved));
    QCOMPARE(ini.Value("Main", "Dir"),
             std::optional<QString>(newValue.isEmpty() ? read : newValue));
}

void IniFileTest::utf16IsWrittenBackAsUtf16_data() {
    QTest::addColumn<int>("encoding");
    QTest::newRow("little endian") << int(QStringConverter::Utf16LE);
    QTest::newRow("big endian") << int(QStringConverter::Utf16BE);
}

void IniFileTest::utf16IsWrittenBackAsUtf16() {
    QFETCH(int, encoding);
    const auto utf16 = QStringConverter::Encoding(encoding);
    const QString text =
        QStringLiteral("; Notizen\r\n[Main]\r\nDir=C:\\D\u00e4ten\\\r\n; zuletzt\r\n");
    TIniText ini;
    QVERIFY(ini.Load(Encoded(utf16, text)));
    QCOMPARE(ini.Value("Main", "Dir"), std::optional<QString>("C:\\D\u00e4ten\\"));
    ini.SetValue("Main", "DelTemp", "0");
    const QByteArray saved = ini.Save();
    QVERIFY(saved.startsWith(Encoded(utf16, QString())));
    // Decoding in the encoding of the loaded file proves that old and new lines were saved in the
    // same byte order. With swapped octets the searches below would find nothing.
    QStringDecoder decoder(utf16);
    const QString back = decoder.decode(saved);
    QVERIFY(!decoder.hasError());
    for (const char* part : {"; Notizen", "DelTemp=0", "; zuletzt"})
        QVERIFY2(back.count(QLatin1String(part)) == 1, part);
    QVERIFY(back.contains(QStringLiteral("Dir=C:\\D\u00e4ten\\")));
    QVERIFY(ini.Load(saved));
    QCOMPARE(ini.Value("Main", "DelTemp"), std::optional<QString>("0"));
}

void IniFileTest::onlyBoundedRegularFilesAreRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loads");
    QTest::newRow("link to the zero device") << "zero device" << false;
    QTest::newRow("named pipe") << "fifo" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("1 MiB") << "1 MiB" << true;
    QTest::newRow("1 MiB and one octet") << "1 MiB + 1" << false;
}

// A device never ends, a pipe without a writer never delivers: neither may
// stop the program from starting.
void IniFileTest::onlyBoundedRegularFilesAreRead() {
    QFETCH(QString, kind);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ini");
    // These are 18 octets, the last of which opens a comment that takes up the padding. With
    // 1048557 times c and a line feed the file has exactly 1048576 octets; the other row adds one
    // c after the line feed. The key is the same in both, so only the size decides.
    const QByteArray head = "[Main]\nDelTemp=0\n;";
    if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (kind.startsWith("1 MiB"))
        QVERIFY(WriteBytes(path, head + QByteArray((1 << 20) - head.size() - 1, 'c') +
                                     (kind.endsWith("+ 1") ? "\nc" : "\n")));
    else
        QVERIFY(MakeSpecialFile(kind, path));
    TIniText ini;
    QCOMPARE(ini.LoadFile(path), loads);
    QCOMPARE(ini.Value("Main", "DelTemp"), loads ? std::optional<QString>("0") : std::nullopt);
}

// A settings file that may be written, in a folder where no new file may be
// made beside it, is written in place.
void IniFileTest::fileInALockedFolderIsWrittenInPlace() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("locked");
    const QString path = folder + "/x.ini";
    QVERIFY(QDir().mkpath(folder));
    // The ten digits are later replaced by a single one, which makes the new text shorter than the
    // old. Writing in place without cutting the file would leave a tail of old octets, and the
    // comparison of the whole file would fail.
    QVERIFY(WriteBytes(path, "[Main]\nDelTemp=1111111111\nOther=keep\n; closing remark\n"));
    // Without the write right on the folder no entry can be added or renamed in it, while files
    // inside can still be reached.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    TIniText ini;
    QVERIFY(ini.LoadFile(path));
    ini.SetValue("Main", "DelTemp", "0");
    {
        TPermissionBitsApply bits;
        // A new file needs an entry in the folder and has to fail. The existing file needs only
        // its own write right, so the next save succeeds.
        QVERIFY(!ini.SaveFile(folder + "/new.ini"));
        QVERIFY(ini.SaveFile(path));
    }
    QCOMPARE(FileBytes(path), ini.Save());
    QVERIFY(FileBytes(path).contains("; closing remark"));
    QVERIFY(!QFileInfo::exists(folder + "/new.ini"));

    // A file that may not be written either stays as it was.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    ini.SetValue("Main", "DelTemp", "1");
    {
        TPermissionBitsApply bits;
        QVERIFY(!ini.SaveFile(path));
    }
    // The value from the earlier successful save is still there; the 1 set since then exists only
    // in memory.
    QVERIFY(FileBytes(path).contains("DelTemp=0"));
    // The folder gets its write right back so that the temporary folder can delete what is in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// On a disk that is full after 64 octets the new text fails only when its
// buffer is flushed; the old file stays as it was, whether the new text went
// to a file beside it or over it in place.
void IniFileTest::fullDiskKeepsTheOldFile_data() {
    QTest::addColumn<bool>("lockedFolder");
    QTest::addColumn<QByteArray>("old");
    QTest::newRow("new file beside") << false << QByteArray("[Main]\nDelTemp=1\n");
    QTest::newRow("in place") << true << QByteArray("[Main]\nDelTemp=1\n");
    QTest::newRow("no file yet") << false << QByteArray();
}

void IniFileTest::fullDiskKeepsTheOldFile() {
    QFETCH(bool, lockedFolder);
    QFETCH(QByteArray, old);
    QTemporaryDir dir;
    const QString folder = dir.filePath("settings");
    const QString path = folder + "/x.ini";
    QVERIFY(QDir().mkpath(folder));
    // With no old text the file is not created at all, and the load below succeeds because a
    // missing file counts as empty.
    if (!old.isEmpty()) QVERIFY(WriteBytes(path, old));
    TIniText ini;
    QVERIFY(ini.LoadFile(path));
    // 200 characters push the new text well beyond 64 octets, while the old text has 17 and fits.
    ini.SetValue("Main", "ResultDir", QString(200, QLatin1Char('r')));
    // Locked only now, because writing the old file above needed a folder that takes new entries.
    if (lockedFolder) QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QString problem;
    bool saved = true;
    {
        TPermissionBitsApply bits;
        TFileSizeLimit full(64);
        QVERIFY(full.IsActive());
        saved = ini.SaveFile(path, &problem);
    }
    // Comes before the checks because a failing QVERIFY leaves the function at once, and the
    // temporary folder could then not remove the file in the locked one.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!saved);
    QCOMPARE(problem, QStringLiteral("File too large"));
    // In the row written in place the target is the old file itself, so the failed save must leave
    // its 17 octets complete, not a cut piece of the new text.
    QCOMPARE(FileBytes(path), old);
    // An empty read would also fit an empty file left behind, so the row without an old file needs
    // this check that nothing was created.
    QCOMPARE(QFileInfo::exists(path), !old.isEmpty());
    // Counts the visible entries: the old file alone or, where there was none, nothing, so no
    // partly written helper file remains in view.
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(),
             old.isEmpty() ? 0 : 1);
}

QTEST_APPLESS_MAIN(IniFileTest)
#include "inifile_test.moc"
