// The input frame's Decode command: the length limit, the result file it
// writes and opens, and its failures.
#include "InputFrameFixture.h"

// Most tests put text into Data_Memo, click Decode_BitBtn and then look at three places: the
// recorded messages, the commands the main window received, and the XML files in the temporary
// folder. A decode that works leaves one new file and one OpenResultFile call and no message; a
// refused or failed one leaves one message and neither of the others. The memo must hold the same
// text afterwards in both cases.
class InputFrameDecodeTest : public QObject, public TInputFrameFixture {
    Q_OBJECT
private slots:
    // Qt Test finds these two slots by name and runs them around each test function and each data
    // row, so a row starts with a new folder, new recorders and default settings.
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    void decodeOnEmptyMemoDoesNothing();
    void decodeChecksTheLengthInUtf8Bytes_data();
    void decodeChecksTheLengthInUtf8Bytes();
    void tooLongSaysTheLimitAndWhereToChangeIt_data();
    void tooLongSaysTheLimitAndWhereToChangeIt();
    void decodeWritesCrLfLinesAndOpensTheFile();
    void secondDecodeNeverReplacesTheFirstFile();
    void unwritableFolderShowsTheReason();
    void fileThatCannotBeWrittenWholeIsRemoved();
    void badInputDecodesWithoutLosingTheMemo_data();
    void badInputDecodesWithoutLosingTheMemo();
};

void InputFrameDecodeTest::decodeOnEmptyMemoDoesNothing() {
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QVERIFY(Messages->Entries.isEmpty());
    QVERIFY(Commands->Calls.isEmpty());
    QVERIFY(ResultFiles().isEmpty());
}

void InputFrameDecodeTest::decodeChecksTheLengthInUtf8Bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decoded");
    const QString digits(4000, QLatin1Char('0'));
    QTest::newRow("4000 digits") << digits << true;
    // Blanks count although they carry no digit: 4000 + 1 is over the limit.
    QTest::newRow("4000 digits and a blank") << digits + QLatin1Char(' ') << false;
    QTest::newRow("4000 digits and a line end")
        << digits.left(3999) + QStringLiteral("\r\n") << false;
    // U+00E9 takes two bytes in UTF-8, so 3998 + 2 = 4000 just fits. The next row holds 4000
    // characters but 4001 bytes and is refused.
    QTest::newRow("3998 digits and a two-byte letter") << digits.left(3998) + QChar(0xE9) << true;
    QTest::newRow("3999 digits and a two-byte letter") << digits.left(3999) + QChar(0xE9) << false;
}

void InputFrameDecodeTest::decodeChecksTheLengthInUtf8Bytes() {
    QFETCH(QString, text);
    QFETCH(bool, decoded);
    // The setting counts PDU bytes and the input is hex, two digits to a byte, so 2000 allows
    // 4000.
    AppSettings.MaxPDULength = 2000;
    Frame->Data_Memo->SetText(text);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    // Checked ahead of the branch because a refused text must stay in the memo just like a decoded
    // one.
    QCOMPARE(Frame->DataText(), text);
    if (decoded) {
        QVERIFY(Messages->Entries.isEmpty());
        QCOMPARE(Commands->Calls, QStringList{QStringLiteral("OpenResultFile")});
        QCOMPARE(ResultFiles().size(), 1);
    } else {
        QCOMPARE(Messages->Entries.size(), 1);
        QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
        QVERIFY(Messages->Entries[0].Text.startsWith(QStringLiteral("ASN.1 PDU too long !\n")));
        QVERIFY(Commands->Calls.isEmpty());
        QVERIFY(ResultFiles().isEmpty());
    }
}

void InputFrameDecodeTest::tooLongSaysTheLimitAndWhereToChangeIt_data() {
    QTest::addColumn<int>("maxPduLength");
    QTest::addColumn<QString>("limit");
    QTest::newRow("default") << 2000 << "4000";
    QTest::newRow("small") << 5 << "10";
    // A negative setting counts as zero; doubling it would show -14 as the limit.
    QTest::newRow("negative") << -7 << "0";
}

void InputFrameDecodeTest::tooLongSaysTheLimitAndWhereToChangeIt() {
    QFETCH(int, maxPduLength);
    QFETCH(QString, limit);
    AppSettings.MaxPDULength = maxPduLength;
    // 4001 digits are over the limit in all rows, the largest being 4000.
    Frame->Data_Memo->SetText(QString(4001, QLatin1Char('0')));
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QCOMPARE(Messages->Entries[0].Text,
             QStringLiteral("ASN.1 PDU too long !\nThe input may hold at most %1 characters "
                            "(blanks and line ends included); the limit is set in Settings, "
                            "Max. PDU size.")
                 .arg(limit));
}

void InputFrameDecodeTest::decodeWritesCrLfLinesAndOpensTheFile() {
    // The line end falls inside the SEQUENCE, between its INTEGER and its BOOLEAN, so blanks and
    // line ends must not cut the input into separate PDUs.
    const QString pdu = QStringLiteral("30 06 02 01 05\n01 01 ff");
    Frame->Data_Memo->SetText(pdu);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);

    QVERIFY(Messages->Entries.isEmpty());
    QCOMPARE(Commands->Calls, QStringList{QStringLiteral("OpenResultFile")});
    const QStringList files = ResultFiles();
    QCOMPARE(files.size(), 1);
    // The name is a plain decimal number without a leading zero.
    QVERIFY(QRegularExpression(QStringLiteral("^[1-9][0-9]*\\.XML$")).match(files[0]).hasMatch());
    QCOMPARE(ResultFileName, TempFolder + files[0]);
    QCOMPARE(Commands->OpenedFiles, QStringList{ResultFileName});
    // The recorder notes the cursor during the call, since the wait cursor has to be gone again
    // once the click returns.
    QVERIFY(Commands->BusyWhileOpening);
    QVERIFY(!QApplication::overrideCursor());

    std::string document;
    // The expected content comes from decoding the same text directly, so this test checks how the
    // document is written and not what the decoder says.
    QVERIFY(Asn1Ber::DecodeAsn1Ber(pdu.toStdString(), document));
    QByteArray expected = QByteArray::fromStdString(document);
    // Line ends go to LF first and then to CR LF. Without the first step an existing CR LF would
    // turn into CR CR LF.
    expected.replace("\r\n", "\n").replace('\n', "\r\n");
    if (!expected.endsWith("\r\n")) expected += "\r\n";
    const QByteArray written = ReadFile(ResultFileName);
    QCOMPARE(written, expected);
    QVERIFY(written.contains("<ASN1_BER_DECODER"));
    // Equal counts mean that no LF stands without a CR before it.
    QCOMPARE(written.count("\n"), written.count("\r\n"));
    QCOMPARE(Frame->DataText(), pdu);
}

void InputFrameDecodeTest::secondDecodeNeverReplacesTheFirstFile() {
    TypeInto(Frame->Data_Memo, QStringLiteral("020105"));
    // Clicks in quick succession may start from the same tick, and each must still get a file of
    // its own.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    const QStringList files = ResultFiles();
    QCOMPARE(files.size(), 3);
    QCOMPARE(Commands->OpenedFiles.size(), 3);
    // A set drops duplicates, so three entries mean three different paths were opened.
    QCOMPARE(QSet<QString>(Commands->OpenedFiles.begin(), Commands->OpenedFiles.end()).size(), 3);

    // A file of the next tick that is there already stays as it is.
    const quint64 tick = files.last().chopped(4).toULongLong();
    // Fills the 999 names after the last result, from tick + 1 to tick + 999. A decode whose own
    // tick falls among them has to move on to a free name.
    for (quint64 next = tick + 1; next < tick + 1000; ++next) {
        QFile blocker(TempFolder + QString::number(next) + QStringLiteral(".XML"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("earlier result");
    }
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(ReadFile(TempFolder + QString::number(tick + 1) + QStringLiteral(".XML")),
             QByteArray("earlier result"));
    QVERIFY(Messages->Entries.isEmpty());
    // The fourth decode opened a file, and the next check shows that it holds a decoded document
    // and not a blocker's text.
    QCOMPARE(Commands->OpenedFiles.size(), 4);
    QVERIFY(ReadFile(Commands->OpenedFiles.last()).contains("<ASN1_BER_DECODER"));
}

void InputFrameDecodeTest::unwritableFolderShowsTheReason() {
    // Init has already run, so only the folder for results changes; it does not exist.
    TempFolder = Temp->path() + QStringLiteral("/missing/");
    TypeInto(Frame->Data_Memo, QStringLiteral("020105"));
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QVERIFY2(Messages->Entries[0].Text.contains(QStringLiteral("No such file or directory")),
             qPrintable(Messages->Entries[0].Text));
    QVERIFY(Messages->Entries[0].Text.contains(TempFolder));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(Commands->Calls.isEmpty());
    // Init cleared this name, and a failed decode must not leave the path of a file that was never
    // written.
    QVERIFY(ResultFileName.isEmpty());
    QVERIFY(!QFileInfo::exists(TempFolder));
    QCOMPARE(Frame->DataText(), QStringLiteral("020105"));
}

// The process may write no file longer than 4 KB, so the document stops
// half-way the way it does on a full disk.
void InputFrameDecodeTest::fileThatCannotBeWrittenWholeIsRemoved() {
    // 400 elements of 3 bytes are 1200 bytes of content behind a 4-byte header, which makes 2408
    // hex digits.
    const QString pdu = SequenceOfIntegers(400);
    Frame->Data_Memo->SetText(pdu);
    // Allows 10000 characters, so the length check cannot stop the input before the write is
    // tried.
    AppSettings.MaxPDULength = 5000;
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. With the signal ignored, a write beyond the limit fails
    // with an error that the writer can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    // Limit and handler are put back before the checks, because a failing QCOMPARE returns at once
    // and would leave them in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(Messages->Entries.size(), 1);
    QCOMPARE(Messages->Entries[0].Caption, QStringLiteral("Error"));
    QVERIFY(Messages->Entries[0].Text.contains(QStringLiteral("could not be written")));
    QVERIFY(Commands->Calls.isEmpty());
    // The part that did fit into the 4096 bytes must be gone as well.
    QVERIFY(ResultFiles().isEmpty());
    QCOMPARE(Frame->DataText(), pdu);
}

void InputFrameDecodeTest::badInputDecodesWithoutLosingTheMemo_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("no hex digit") << QStringLiteral("xyz, ;-)");
    // The explicit length is needed because the literal contains NULs. The escape \000 ends after
    // three octal digits, so the six characters are 3, 0, NUL, 0, NUL, NUL.
    QTest::newRow("NUL characters") << QString::fromLatin1("30\0000\0\0", 6);
    QTest::newRow("replacement characters of bad UTF-8") << QString::fromUtf8("02 01 \xff\xfe 05");
    QTest::newRow("binary") << QString::fromLatin1(QByteArray::fromHex("00ff3082fe10e0a1"));
    // The header announces 0xFFFF = 65535 bytes of content and a single byte follows.
    QTest::newRow("truncated element") << QStringLiteral("30 82 FF FF 02");
}

void InputFrameDecodeTest::badInputDecodesWithoutLosingTheMemo() {
    QFETCH(QString, text);
    Frame->Data_Memo->SetText(text);
    QTest::mouseClick(Frame->Decode_BitBtn, Qt::LeftButton);
    QCOMPARE(Frame->DataText(), text);
    QVERIFY(Messages->Entries.isEmpty());
    // Malformed input is no error for the frame: the document is written and opened as usual,
    // without a message.
    QCOMPARE(Commands->Calls, QStringList{QStringLiteral("OpenResultFile")});
    QVERIFY(ReadFile(ResultFileName).contains("ASN1_BER_DECODER"));
}

QTEST_MAIN(InputFrameDecodeTest)
#include "fr_asn1_decode_test.moc"
