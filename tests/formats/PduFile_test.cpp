// Finding the PDU in files of every form: the same octets from each, a clear message otherwise.
#include "PduFile.h"

#include "specialfiles.h"

#include <QtTest>

#include <fcntl.h>

#include <filesystem>
#include <future>

using namespace Asn1Input;

namespace {

// An unreadable sample gives an empty array, not an error. It still shows: the rows built from it
// then expect a form such as HexText for empty content, and ReadPduFile reports None for that.
QByteArray ReadSample(const char* name) {
    QFile f(QStringLiteral(SAMPLES_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The base64 lines of a PEM text, without its BEGIN and END lines.
QByteArray PemBody(const QByteArray& pem) {
    QByteArray body;
    // A text that ends in a newline splits into a last empty piece, which adds one more newline,
    // so the base64 ends with a blank line. The reader has to accept that too.
    for (const QByteArray& line : pem.split('\n'))
        if (!line.startsWith("-----")) body += line + "\n";
    return body;
}

// A complete 1x1 pixel PNG image.
const QByteArray Png =
    QByteArray::fromHex("89504E470D0A1A0A0000000D4948445200000001000000010806000000 1F15C489"
                        "0000000A49444154789C63000100000500010D0A2DB40000000049454E44AE426082");

// What the test puts at the path before reading it. Missing leaves the path free; Sparse200MB
// starts as an empty file that is then stretched to its size.
enum class Make { File, Folder, Missing, Sparse200MB };

// Octets of a fixed pseudo-random sequence.
QByteArray RandomOctets(int count) {
    // The seed is fixed because the "random binary" row calls this function twice, once for the
    // content and once for the expected octets, and both calls must give the same 300 octets.
    QRandomGenerator random(20240611);
    QByteArray octets(count, '\0');
    for (char& c : octets)
        c = char(random.bounded(256));
    return octets;
}

// Reads path as ReadPduFile does, but gives up after five seconds: a writer then opens a
// named pipe once and closes it, so that a reader stuck in opening it comes back.
PduInput ReadWithin5s(const QString& path) {
    // The read runs on a thread of its own so that the wait can time out. The lambda holds path by
    // reference, which works because both ways out of the function call get() and so wait for the
    // thread first.
    auto reading = std::async(std::launch::async, [&] { return ReadPduFile(path.toStdString()); });
    if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        // With O_NONBLOCK, opening a pipe for writing fails at once if no reader is there, so this
        // thread can't get stuck as well. If a reader is waiting, the open succeeds and releases
        // it, and the close then gives it the end of the file.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        PduInput late = reading.get();
        // The prefix makes the exact comparison of Problem in onlyRegularFilesAreOpened fail, even
        // when the late answer is otherwise the expected one.
        late.Problem = "still reading after 5 s; " + late.Problem;
        return late;
    }
    return reading.get();
}

} // namespace

// The data tables keep their cells as QVariant, so both enums need a metatype before addColumn and
// QFETCH can use them. The macro specialises a Qt template and so has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(PduForm)

class PduFileTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests and calls the slot with the same name plus "_data"
    // first to fill the table. Rename such a pair together, or the test loses its rows.
    void filesOfEachForm_data();
    void filesOfEachForm();
    void onlyRegularFilesAreOpened_data();
    void onlyRegularFilesAreOpened();
    void berElements_data();
    void berElements();
    void hexLines();
};

// Columns are matched by name with the QFETCH calls in filesOfEachForm, and the values of a row
// must follow the order and the types given here.
void PduFileTest::filesOfEachForm_data() {
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<PduForm>("form");
    QTest::addColumn<QByteArray>("octets"); // empty: no PDU
    QTest::addColumn<QString>("message");   // part of the note or the problem

    // The hex sample is the reference for the PEM sample too: der is decoded from it, and the PEM
    // rows expect the same octets. If one sample is replaced, the other must be made from the same
    // certificate.
    const QByteArray hex = ReadSample("certificate.hex");
    const QByteArray der = QByteArray::fromHex(hex);
    const QByteArray pem = ReadSample("certificate.pem");
    // Returns a pointer because newRow gives a reference to a row that Qt Test owns and that can't
    // be copied; a plain auto return would try to copy it.
    const auto row = [](const char* name) { return &QTest::newRow(name); };
    *row("hex text") << Make::File << hex << PduForm::HexText << der << "";
    *row("binary DER") << Make::File << der << PduForm::Binary << der << "";
    *row("PEM") << Make::File << pem << PduForm::Pem << der << "";
    *row("bare base64") << Make::File << PemBody(pem) << PduForm::Base64 << der << "";
    *row("base64 on one line") << Make::File << der.toBase64() << PduForm::Base64 << der << "";
    *row("hex in lower case with colons")
        << Make::File << der.toHex(':') << PduForm::HexText << der << "";
    *row("hex after a byte order mark")
        << Make::File << "\xEF\xBB\xBF" + hex << PduForm::HexText << der << "";
    *row("PEM with CR LF and text around it")
        << Make::File << "Subject: CN=x\r\n" + QByteArray(pem).replace("\n", "\r\n") + "bye\r\n"
        << PduForm::Pem << der << "";
    *row("two PEM blocks: the first, with a note")
        << Make::File << pem + "-----BEGIN X-----\nBQA=\n-----END X-----\n"
        << PduForm::Pem << der << "holds 2 PEM blocks; only the first one was taken";
    // The text around a block may be in any encoding.
    *row("PEM between UTF-8 words") << Make::File
                                    << "Zertifikat f\xC3\xBCr M\xC3\xBCller\n" + pem +
                                           "Gr\xC3\xBC\xC3\x9F"
                                           "e\n"
                                    << PduForm::Pem << der << "";
    *row("PEM between Latin-1 words")
        << Make::File << "Zertifikat f\xFCr M\xFCller\r\n" + pem + "\xA9 2024\n"
        << PduForm::Pem << der << "";
    // Tag 04, then 84 for four length octets, 00000001 for a length of 1, and the content 41. The
    // leading zeros make the length longer than it needs to be, which BER allows.
    const QByteArray fourOctetLength = QByteArray::fromHex("04840000000141");
    *row("DER with a four-octet length")
        << Make::File << fourOctetLength << PduForm::Binary << fourOctetLength << "";
    *row("base64 of a four-octet length")
        << Make::File << QByteArray("BIQAAAABQQ==") << PduForm::Base64 << fourOctetLength << "";
    // Binary content that is not whole BER is decoded as far as it goes.
    const char* const incomplete =
        "'pdu' does not hold complete BER elements; it is decoded as far as it goes.";
    *row("DER cut in a header") << Make::File << der.left(6) << PduForm::Binary << der.left(6)
                                << incomplete;
    *row("DER cut in a content") << Make::File << der.left(der.size() - 1) << PduForm::Binary
                                 << der.left(der.size() - 1) << incomplete;
    *row("DER with octets after its end")
        << Make::File << der + QByteArray(3, '\x07') << PduForm::Binary
        << der + QByteArray(3, '\x07') << incomplete;
    *row("random binary") << Make::File << RandomOctets(300) << PduForm::Binary << RandomOctets(300)
                          << incomplete;
    *row("PNG image") << Make::File << Png << PduForm::Binary << Png << incomplete;
    // The BEGIN line has no END line, as in the "PEM without END line" row, but here the control
    // octets around it must make the file count as binary instead of broken PEM. The literal holds
    // no zero octet, so the constructor that stops at one takes it whole.
    const QByteArray binaryWithBegin("\x01\x02\n-----BEGIN X-----\n\x03");
    *row("binary with a BEGIN line")
        << Make::File << binaryWithBegin << PduForm::Binary << binaryWithBegin << incomplete;
    *row("indefinite-length BER") << Make::File
                                  << QByteArray::fromHex("3080 020105 A080 0500 0000 0000")
                                  << PduForm::Binary
                                  << QByteArray::fromHex("3080 020105 A080 0500 0000 0000") << "";

    // As expected octets, the empty array marks the rows where reading must fail. As content it is
    // not written at all for Folder and Missing.
    const QByteArray none;
    *row("empty file") << Make::File << none << PduForm::None << none << "'pdu' is empty.";
    *row("folder") << Make::Folder << none << PduForm::None << none
                   << "'pdu' is a folder, not a file.";
    *row("missing file") << Make::Missing << none << PduForm::None << none
                         << "'pdu' does not exist.";
    *row("200 MB file") << Make::Sparse200MB << none << PduForm::None << none
                        << "'pdu' is too large to open (200.0 MB; at most 16.0 MB).";
    *row("blanks only") << Make::File << QByteArray(" \r\n\t") << PduForm::None << none
                        << "'pdu' holds no data.";
    *row("plain words") << Make::File << QByteArray("Hello world and more words\n") << PduForm::None
                        << none
                        << "'pdu' holds neither BER/DER data nor its hex, PEM or base64 text.";
    *row("words beyond ASCII") << Make::File
                               << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                             "e, caf\xE9\r\n")
                               << PduForm::None << none << "holds neither";
    *row("base64 of something other than BER")
        << Make::File << QByteArray("SGVsbG8gd29ybGQ=") << PduForm::None << none << "holds neither";
    *row("PEM without END line") << Make::File << pem.left(pem.indexOf("-----END")) << PduForm::Pem
                                 << none
                                 << "'pdu' is not valid PEM: its first block has no END line.";
    *row("empty PEM block") << Make::File << QByteArray("-----BEGIN X-----\n-----END X-----\n")
                            << PduForm::Pem << none << "'pdu' holds no data.";
    *row("PEM with a character outside base64")
        << Make::File << QByteArray("-----BEGIN A-----\nMA*C\n-----END A-----\n") << PduForm::Pem
        << none << "'pdu' is not valid PEM: invalid base64 character";
}

void PduFileTest::filesOfEachForm() {
    QFETCH(Make, make);
    QFETCH(QByteArray, content);
    QFETCH(PduForm, form);
    QFETCH(QByteArray, octets);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The messages quote the file name, so the expected texts with 'pdu' depend on this name.
    const QString path = dir.filePath("pdu");
    if (make == Make::Folder) QVERIFY(QDir(dir.path()).mkdir("pdu"));
    if (make == Make::File || make == Make::Sparse200MB) {
        // The inner block closes the file, and so flushes it, before it is resized or read.
        // Without it ReadPduFile could see a shorter file than the row describes.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Growing the file sets its size without writing the octets, so the row is quick and needs
    // little disk space where sparse files are supported. The message counts 1024 * 1024 octets as
    // one MB, hence 200.0.
    if (make == Make::Sparse200MB)
        std::filesystem::resize_file(path.toStdString(), 200ull * 1024 * 1024);

    const PduInput in = ReadPduFile(path.toStdString());
    // The form is checked for failures too: a PEM block without its END line is refused but still
    // reported as Pem, while an empty file has the form None.
    QCOMPARE(in.Form, form);
    QCOMPARE(in.Ok(), !octets.isEmpty());
    const QString said = QString::fromStdString(in.Ok() ? in.Note : in.Problem);
    QVERIFY2(said.contains(message), qPrintable(said));
    // Every text contains the empty string, so the check above passes for rows without a message.
    // This one makes sure that nothing was said there.
    if (message.isEmpty()) QCOMPARE(said, QString());
    if (!in.Ok()) {
        QVERIFY(in.Hex.empty());
        return;
    }
    // Decoding first leaves the letter case out of the comparison; the branches below check how
    // the digits are written.
    QCOMPARE(QByteArray::fromHex(QByteArray::fromStdString(in.Hex)), octets);
    if (form == PduForm::HexText) { // digits kept as typed, the text shown as it is
        QCOMPARE(QByteArray::fromStdString(MemoText(in)),
                 content.mid(content.startsWith("\xEF\xBB\xBF") ? 3 : 0));
        // Hex holds the bare digits even where the memo keeps separators: for 30:82 typed with a
        // colon the memo shows 30:82, but Hex is 3082. The typed case may differ from toHex(), so
        // it is ignored.
        QVERIFY(QByteArray::fromStdString(in.Hex).compare(octets.toHex(), Qt::CaseInsensitive) ==
                0);
    } else {
        // Forms other than hex text have no typed digits to keep, so Hex is upper case and the
        // memo shows it wrapped by HexLines.
        QCOMPARE(QByteArray::fromStdString(in.Hex), octets.toHex().toUpper());
        QCOMPARE(MemoText(in), HexLines(in.Hex));
    }
}

void PduFileTest::onlyRegularFilesAreOpened_data() {
    QTest::addColumn<QString>("kind"); // of specialfiles.h
    QTest::addColumn<QString>("message");
    // Opening a pipe for reading normally blocks until a writer comes, so its type has to be found
    // out before it is opened.
    QTest::newRow("named pipe nobody writes") << "fifo"
                                              << "'pdu' is a named pipe, not a regular file.";
    // The zero device delivers octets without end, so reading up to the end of the file would not
    // finish. The message names the device, which shows that the link is followed.
    QTest::newRow("link to the zero device") << "zero device"
                                             << "'pdu' is a device, not a regular file.";
    QTest::newRow("socket") << "socket"
                            << "'pdu' is a socket, not a regular file.";
}

void PduFileTest::onlyRegularFilesAreOpened() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("pdu");
    QVERIFY(MakeSpecialFile(kind, path));
    // Reads through the helper with the time limit, so that a reader stuck on the pipe ends in a
    // failed comparison and doesn't hang the test run.
    const PduInput in = ReadWithin5s(path);
    QCOMPARE(QString::fromStdString(in.Problem), message);
    QCOMPARE(in.Form, PduForm::None);
    QVERIFY(in.Hex.empty());
}

void PduFileTest::berElements_data() {
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("ber");
    QTest::newRow("one element") << QByteArray("3003020105") << true;
    QTest::newRow("two elements") << QByteArray("0500 0101FF") << true;
    QTest::newRow("long length form") << QByteArray("048200020102") << true;
    // 1F announces a tag number in the next octets: 81 has its high bit set and so continues, 7F
    // ends it, giving 1 * 128 + 127 = 255. Then come the length 01 and the content AA.
    QTest::newRow("long tag number") << QByteArray("1F817F 01 AA") << true;
    QTest::newRow("nested indefinite") << QByteArray("3080 3080 0500 0000 0000") << true;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("content beyond the end") << QByteArray("3004020105") << false;
    QTest::newRow("octet left over") << QByteArray("3003020105 00") << false;
    QTest::newRow("indefinite never closed") << QByteArray("3080 0500") << false;
    // Length 80 leaves the end to a closing 0000, which needs elements inside to count through. 04
    // is a primitive tag, so the form is refused although the 0000 is there.
    QTest::newRow("indefinite primitive") << QByteArray("0480 01 0000") << false;
    // The length is 1 and its content AA is present, so the count of length octets alone causes
    // the refusal. Four length octets are still accepted, as a row of filesOfEachForm shows.
    QTest::newRow("length of five octets") << QByteArray("04850000000001 AA") << false;
    QTest::newRow("identifier cut short") << QByteArray("1F81") << false;
    // Read as plain elements these would be two with tag 0 and length 0. Outside an indefinite
    // length there is nothing for 0000 to close, so they are refused.
    QTest::newRow("zeros") << QByteArray("0000 0000") << false;
}

void PduFileTest::berElements() {
    QFETCH(QByteArray, hex);
    QFETCH(bool, ber);
    QCOMPARE(IsBerElements(QByteArray::fromHex(hex).toStdString()), ber);
}

void PduFileTest::hexLines() {
    // A line takes 32 digits, which is 16 octets. A newline stands between lines and not after the
    // last, so exactly 32 digits stay without one, and 70 digits split into 32, 32 and 6.
    QCOMPARE(HexLines(""), std::string());
    QCOMPARE(HexLines(std::string(32, 'A')), std::string(32, 'A'));
    QCOMPARE(HexLines(std::string(70, 'b')),
             std::string(32, 'b') + "\n" + std::string(32, 'b') + "\n" + "bbbbbb");
}

// The test needs no window, so this main creates a QCoreApplication without a GUI. The moc file is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PduFileTest)
#include "PduFile_test.moc"
