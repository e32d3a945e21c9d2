// Result files: CR LF lines part by part, names that never replace a file,
// and failures that leave nothing behind.
#include "ResultFile.h"

#include "Asn1Ber.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One TCrLfLines object takes all the parts in order, so a CR that ends one part can be paired
// with an LF that starts the next. Convert appends to out, and Finish comes once after the last
// part, where an unfinished last line gets its CR LF.
std::string Convert(const std::vector<std::string>& parts) {
    TCrLfLines lines;
    std::string out;
    for (const std::string& part : parts)
        lines.Convert(part, out);
    lines.Finish(out);
    return out;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The tests share no state: each one that writes makes its own temporary folder, so the fixed
// numbers they pass as ticks cannot clash between tests.
class ResultFileTest : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void linesSplitAnywhere();
    void writesToTheTickName();
    void takenNamesAreSkipped();
    void missingFolderFailsWithTheReason();
    void discardRemovesTheFile();
    void emptyDocumentGivesAnEmptyFile();
    void partsKeepTheirOrder();
    void decodeHandsOverFileHexAndStop_data();
    void decodeHandsOverFileHexAndStop();
    void decodeIntoAMissingFolderFails();
};

void ResultFileTest::lines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // No text means no line to end, so Finish must add nothing here.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("last line ended") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb\r\n");
    // An LF after a CR belongs to it, but a CR after an LF starts a new line end. The text
    // therefore splits into LF, CR LF and a lone CR, which gives three empty lines.
    QTest::newRow("empty lines") << QByteArray("\n\r\n\r") << QByteArray("\r\n\r\n\r\n");
    // The first CR is a line end of its own and the second pairs with the LF, so an empty line
    // stands between a and b.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb\r\n");
}

void ResultFileTest::lines() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(Convert({text.toStdString()})), expected);
}

// A CR LF cut between two parts is still one line end.
void ResultFileTest::linesSplitAnywhere() {
    // The text mixes CR LF, an LF followed by CR LF, a CR followed by CR LF, and a last line
    // without an end.
    const std::string text = "<A>\r\n<B x=\"1\">\n\r\n</B>\r\r\n</A>";
    const std::string whole = Convert({text});
    // The uncut result is checked against a literal first. Otherwise the loop would only show that
    // all the splits agree with each other, not that they are right.
    QCOMPARE(whole, std::string("<A>\r\n<B x=\"1\">\r\n\r\n</B>\r\n\r\n</A>\r\n"));
    // Both cuts run up to and including size(), so empty first, middle and last parts occur, as do
    // middle parts of a single CR or LF. The 28 characters give 29 * 30 / 2 = 435 splits.
    for (size_t cut = 0; cut <= text.size(); ++cut)
        for (size_t cut2 = cut; cut2 <= text.size(); ++cut2)
            QCOMPARE(
                Convert({text.substr(0, cut), text.substr(cut, cut2 - cut), text.substr(cut2)}),
                whole);
}

void ResultFileTest::writesToTheTickName() {
    QTemporaryDir dir;
    TResultFileWriter writer(dir.path() + QLatin1Char('/'), 123456);
    // The LF in this part becomes CR LF, and the next part has no line end at all, yet the
    // finished file ends in one.
    writer.Write("<X>\n");
    writer.Write("</X>");
    QVERIFY(writer.Finish());
    QCOMPARE(writer.Path(), dir.path() + QStringLiteral("/123456.XML"));
    QCOMPARE(ReadFile(writer.Path()), QByteArray("<X>\r\n</X>\r\n"));
}

void ResultFileTest::takenNamesAreSkipped() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    {
        // The inner block closes the file at its end, so "earlier" is on disk before the writer
        // looks for a free name.
        QFile taken(folder + QStringLiteral("77.XML"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("earlier");
    }
    // A folder blocks a name just as a file does: starting from 77, the writer has to pass 77.XML
    // and 78.XML and settle on 79.XML.
    QVERIFY(QDir(folder).mkdir(QStringLiteral("78.XML")));
    TResultFileWriter writer(folder, 77);
    writer.Write("<Y/>");
    QVERIFY(writer.Finish());
    QCOMPARE(writer.Path(), folder + QStringLiteral("79.XML"));
    QCOMPARE(ReadFile(folder + QStringLiteral("77.XML")), QByteArray("earlier"));
}

void ResultFileTest::missingFolderFailsWithTheReason() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/gone/");
    TResultFileWriter writer(folder, 5);
    // Write has no result to check; the failure shows in Finish, and ErrorText then holds both the
    // full path tried and the reason.
    writer.Write("<Z/>");
    QVERIFY(!writer.Finish());
    QVERIFY2(writer.ErrorText().contains(folder + QStringLiteral("5.XML")),
             qPrintable(writer.ErrorText()));
    QVERIFY(writer.ErrorText().contains(QStringLiteral("No such file or directory")));
    QVERIFY(!QFileInfo::exists(folder));
}

void ResultFileTest::discardRemovesTheFile() {
    QTemporaryDir dir;
    QString path;
    {
        TResultFileWriter writer(dir.path() + QLatin1Char('/'), 9);
        writer.Write("<partial");
        // The path is kept outside the block because it is needed after this writer is gone, and
        // again for the second writer.
        path = writer.Path();
        // The file already stands under its final name before Finish, so a writer that is given up
        // has something to remove.
        QVERIFY(QFileInfo::exists(path));
        writer.Discard();
        QVERIFY(!QFileInfo::exists(path));
    }
    {
        // An unfinished writer removes its file when it goes.
        TResultFileWriter writer(dir.path() + QLatin1Char('/'), 9);
        writer.Write("<partial");
        // The second writer also gets 9.XML, since Discard freed the name; path is therefore still
        // the right one to check.
        QVERIFY(QFileInfo::exists(path));
    }
    QVERIFY(!QFileInfo::exists(path));
}

void ResultFileTest::emptyDocumentGivesAnEmptyFile() {
    QTemporaryDir dir;
    TResultFileWriter writer(dir.path() + QLatin1Char('/'), 1);
    // Finish without any Write still has to leave a file, and it must not add a CR LF to it.
    QVERIFY(writer.Finish());
    QVERIFY(QFileInfo::exists(writer.Path()));
    QCOMPARE(QFileInfo(writer.Path()).size(), 0);
}

// Parts that need no change go straight to the file, between parts that are
// converted and buffered.
void ResultFileTest::partsKeepTheirOrder() {
    QTemporaryDir dir;
    TResultFileWriter writer(dir.path() + QLatin1Char('/'), 2);
    // The cuts try the held CR. "<E>\r" and "\n<F>" join into one line end, while the CR after <G>
    // ends its line alone because <H> follows. The LF before <I> comes after a complete CR LF, so
    // it makes an empty line.
    for (const char* part :
         {"<A>\r\n", "<B>\n", "<C>\r\n<D>\r\n", "<E>\r", "\n<F>\r\n", "<G>\r", "<H>\r\n", "\n<I>"})
        writer.Write(part);
    QVERIFY(writer.Finish());
    QCOMPARE(ReadFile(writer.Path()),
             QByteArray("<A>\r\n<B>\r\n<C>\r\n<D>\r\n<E>\r\n<F>\r\n<G>\r\n<H>\r\n\r\n<I>\r\n"));
}

void ResultFileTest::decodeHandsOverFileHexAndStop_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<int>("reason");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    // The column holds the reason as an int, hence the casts. All five octets are used, so the
    // offset equals the length.
    QTest::newRow("complete") << QByteArray("30 03 0a 01 05") << QByteArray("30030a0105")
                              << int(Asn1Ber::StopReason::None) << qint64(5) << qint64(5);
    // The SEQUENCE ends after five octets. The tag 02 is the sixth, and its length would stand at
    // offset 6, which is also the end of the input. The CR LF counts neither in the hex nor in the
    // offsets.
    QTest::newRow("cut after an element")
        << QByteArray("30 03 0A 01 05\r\n02") << QByteArray("30030A010502")
        << int(Asn1Ber::StopReason::LengthMissing) << qint64(6) << qint64(6);
    // The length octet asks for five octets of content, but only two follow. The offset 2 is where
    // that content starts, and 4 is the whole input.
    QTest::newRow("past the end") << QByteArray("04 05 61 62") << QByteArray("04056162")
                                  << int(Asn1Ber::StopReason::ContentPastEnd) << qint64(2)
                                  << qint64(4);
}

// The file holds the engine's document of the text; the hex digits come in
// the case they were typed in, with the engine's own stop.
void ResultFileTest::decodeHandsOverFileHexAndStop() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, hex);
    QFETCH(int, reason);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QTemporaryDir dir;
    QString error;
    const std::optional<TDecodedPdu> decoded =
        DecodeToResultFile(text.toStdString(), dir.path() + QLatin1Char('/'), 40, &error);
    // QVERIFY leaves the test when it fails, so the lines below never reach into an empty result.
    // The same goes for Stop.
    QVERIFY(decoded);
    QVERIFY(error.isEmpty());
    QCOMPARE(decoded->Path, dir.path() + QStringLiteral("/40.XML"));
    QCOMPARE(QByteArray::fromStdString(decoded->Hex), hex);
    // Stop is set for a complete PDU too, with the reason None, so a set Stop alone does not mean
    // an error.
    QVERIFY(decoded->Stop);
    QCOMPARE(int(decoded->Stop->Reason), reason);
    QCOMPARE(decoded->Stop->Offset, offset);
    QCOMPARE(decoded->Stop->InputLength, length);
    std::string document;
    // The text is decoded a second time into memory, so the test compares the file with the
    // engine's own output and needs no XML literal. The match also requires that document to have
    // CR LF lines already, as the writer would change any others.
    QVERIFY(Asn1Ber::DecodeAsn1Ber(text.toStdString(), document));
    QCOMPARE(ReadFile(decoded->Path), QByteArray::fromStdString(document));
}

void ResultFileTest::decodeIntoAMissingFolderFails() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/gone/");
    QString error;
    // The hex text is a complete element, so only the missing folder can make this fail.
    QVERIFY(!DecodeToResultFile("0500", folder, 3, &error));
    QVERIFY2(
        error.startsWith(QStringLiteral("The result file \"") + folder + QStringLiteral("3.XML")),
        qPrintable(error));
    QVERIFY(!QFileInfo::exists(folder));
}

// No widget is used here, so the program runs without a GUI application or a display.
QTEST_GUILESS_MAIN(ResultFileTest)
#include "ResultFile_test.moc"
