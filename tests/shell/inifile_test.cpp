// Tests of the INI text: what it keeps, what it matches and what it refuses.
#include <QtTest>

#include "inifile.h"

// Checks TIniText by sending text through it: most tests load bytes or set values, save, then load
// the saved bytes again and ask for values, so parsing and writing are tested against each other.
// Value answers an optional, which keeps a missing key apart from a key with an empty value. The
// last two tests use files in a temporary directory instead. Each _data slot fills the table that
// Qt Test feeds row by row to the slot of the same name.
class IniFileTest : public QObject {
    Q_OBJECT
private slots:
    void namesMatchInAnyCase();
    void keepsWhatItDoesNotSet_data();
    void keepsWhatItDoesNotSet();
    void lineBreaksCannotAddKeys();
    void badInputNeverCrashes_data();
    void badInputNeverCrashes();
    void missingFileIsEmpty();
    void unwritablePathFails();
};

void IniFileTest::namesMatchInAnyCase() {
    TIniText ini;
    QVERIFY(ini.Load("[main]\ndeltemp=0\nResultDir=\n"));
    QCOMPARE(ini.Value("MAIN", "DelTemp"), std::optional<QString>("0"));
    QCOMPARE(ini.Value("Main", "resultdir"), std::optional<QString>(""));
    QCOMPARE(ini.Value("Main", "Missing"), std::nullopt);
    QVERIFY(ini.HasSection("MAIN"));
    QVERIFY(!ini.HasSection("Other"));

    ini.SetValue("MAIN", "DELTEMP", "1");
    const QByteArray saved = ini.Save();
    // Both spellings are counted, so the saved text may use either, but a second section beside
    // the first would make the sum 2.
    QCOMPARE(saved.count("[main]") + saved.count("[MAIN]"), 1);
    QVERIFY(ini.Load(saved));
    QCOMPARE(ini.Value("main", "deltemp"), std::optional<QString>("1"));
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
    QTest::newRow("comments after the last key")
        << QByteArray("[Main]\r\nDelTemp=0\r\n; closing remark\r\n# second remark\r\n")
        << QByteArrayList{"; closing remark", "# second remark"};
    // The junk line is not in the kept list, so this row leaves its fate open and demands only the
    // comment before it.
    QTest::newRow("comment before a junk line at the end")
        << QByteArray("[Main]\nDelTemp=0\n; before junk\njunk line\n")
        << QByteArrayList{"; before junk"};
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
        // A count of 0 means the part was lost, 2 that it was written twice; both fail.
        QVERIFY2(saved.count(part) == 1, part.constData());
    }
    QVERIFY(ini.Load(saved));
    QCOMPARE(ini.Value("Main", "DelTemp"), std::optional<QString>("1"));
    QCOMPARE(ini.Value("Added", "Key"), std::optional<QString>("2"));
}

void IniFileTest::lineBreaksCannotAddKeys() {
    TIniText ini;
    // Written out raw, this value would reload as a new section line and a DelTemp entry of 0.
    ini.SetValue("Main", "ResultDir", "C:\\x\r\n[Main]\nDelTemp=0");
    QVERIFY(ini.Load(ini.Save()));
    QCOMPARE(ini.Value("Main", "DelTemp"), std::nullopt);
    QVERIFY(ini.Value("Main", "ResultDir")->startsWith("C:\\x"));
}

void IniFileTest::badInputNeverCrashes_data() {
    QTest::addColumn<QByteArray>("text");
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
    // The result is ignored because the table does not say which inputs are refused; setting and
    // saving must work either way.
    ini.Load(text);
    ini.Value("Main", "DelTemp");
    ini.SetValue("Main", "DelTemp", "1");
    QVERIFY(ini.Load(ini.Save()));
    QCOMPARE(ini.Value("Main", "DelTemp"), std::optional<QString>("1"));
}

void IniFileTest::missingFileIsEmpty() {
    QTemporaryDir dir;
    TIniText ini;
    // A missing file loads successfully, as an empty text.
    QVERIFY(ini.LoadFile(dir.filePath("none.ini")));
    QVERIFY(!ini.HasSection("Main"));
}

void IniFileTest::unwritablePathFails() {
    QTemporaryDir dir;
    // A regular file stands where the path below needs a directory, so saving there fails even if
    // missing directories are created.
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    TIniText ini;
    ini.SetValue("Main", "DelTemp", "1");
    QVERIFY(!ini.SaveFile(dir.filePath("plain/below/x.ini")));
    QVERIFY(ini.SaveFile(dir.filePath("x.ini")));
}

QTEST_APPLESS_MAIN(IniFileTest)
#include "inifile_test.moc"
