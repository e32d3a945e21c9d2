// The asn1ber executable end to end: inputs, outputs, exit codes and messages.
#include "Asn1Ber.h"
#include "OpenSslOidNames.h"
#include "ToolRun.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

// Runs the tool with its standard output on the full device ("full") or closed ("closed").
Run Asn1berWritingTo(const QString& output, const QStringList& args, const QByteArray& input) {
    QProcess p;
    if (output == "full") {
        // /dev/full can be opened like any file, but each write to it fails for lack of space, so
        // the tool starts normally and meets the error only when it writes. The redirection has to
        // be set before start() to take effect.
        p.setStandardOutputFile("/dev/full");
        p.start(ASN1BER_EXE, args);
    } else {
        // With sh -c, the first argument after the script becomes $0 and the rest become $@, so
        // the quoted forms pass the tool's path and arguments on unchanged. >&- closes descriptor
        // 1, and exec replaces the shell by the tool, so the exit code read below is the tool's
        // own.
        p.start("/bin/sh", QStringList{"-c", "exec \"$0\" \"$@\" >&-", ASN1BER_EXE} + args);
    }
    // Closing the write channel gives the tool its end of input; without it a command that reads
    // standard input would wait until the 60 seconds run out.
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // Out stays empty because in both cases nothing comes back through the standard output pipe;
    // callers can judge only the exit code and standard error.
    return {
        p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, {}, p.readAllStandardError()};
}

// Gives the expected text for hex input by calling the decoder in this process, so a test compares
// the executable with the library it should agree with. A failed decode gives an empty array, so a
// caller has to make sure that the result is not empty before trusting a match.
QByteArray Document(const QByteArray& hex) {
    std::string doc;
    if (!Asn1Ber::DecodeAsn1Ber(hex.toStdString(), doc)) return {};
    return QByteArray::fromStdString(doc);
}

// SAMPLES_DIR has to be a string literal, since it is joined with "/" at compile time. A sample
// that cannot be opened gives an empty array and no failure here; the tests notice it only through
// what they check afterwards.
QByteArray ReadSample(const char* name) {
    QFile f(QStringLiteral(SAMPLES_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test, once for every row added by the slot of the same name
// ending in _data, or just once if there is none. The class has no members, so the tests share no
// state: each starts its own process and compares exit code, standard output and standard error. A
// new test must be declared here as a slot, or it is not run.
class Asn1berCliTest : public QObject {
    Q_OBJECT
private slots:
    void decodeFormsGiveTheSameDocument_data();
    void decodeFormsGiveTheSameDocument();
    void jsonOfEachForm_data();
    void jsonOfEachForm();
    void whyDecodingStopped_data();
    void whyDecodingStopped();
    void autoTakesBinaryAsBer_data();
    void autoTakesBinaryAsBer();
    void namedPipesAreRead();
    void unreadableInputs_data();
    void unreadableInputs();
    void endlessInputsAreCut_data();
    void endlessInputsAreCut();
    void convert_data();
    void convert();
    void usage_data();
    void usage();
    void failedWritesAreReported_data();
    void failedWritesAreReported();
    void diff_data();
    void diff();
    void diffInsideContents_data();
    void diffInsideContents();
    void diffFieldPathsOfEachSide();
    void diffNamesAsUtf8_data();
    void diffNamesAsUtf8();
};

void Asn1berCliTest::decodeFormsGiveTheSameDocument_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("stdinData");
    // The hex, DER and base64 rows derive their input from this one sample, so they describe the
    // same octets. fromHex() skips characters that are not hex digits, so line breaks in the
    // sample do no harm.
    const QByteArray hex = ReadSample("certificate.hex");
    QTest::newRow("hex file") << QStringList{"decode", SAMPLES_DIR "/certificate.hex"}
                              << QByteArray();
    // Standard input can be asked for in two ways: by the name "-", as here, or by giving no file
    // at all, as the next row does.
    QTest::newRow("hex on standard input") << QStringList{"decode", "-"} << hex;
    QTest::newRow("der on standard input")
        << QStringList{"decode", "--from", "der"} << QByteArray::fromHex(hex);
    QTest::newRow("pem file") << QStringList{"decode", "--from=pem", SAMPLES_DIR "/certificate.pem"}
                              << QByteArray();
    QTest::newRow("auto: pem file")
        << QStringList{"decode", "--from", "auto", SAMPLES_DIR "/certificate.pem"} << QByteArray();
    QTest::newRow("auto: der on standard input")
        << QStringList{"decode", "--from", "auto"} << QByteArray::fromHex(hex);
    QTest::newRow("auto: base64 on standard input")
        << QStringList{"decode", "--from", "auto"} << QByteArray::fromHex(hex).toBase64();
    // Text may precede the BEGIN line of a PEM file. Here it holds u-umlaut as the UTF-8 pair C3
    // BC; the next row holds it as the single octet FC, which is not valid UTF-8. Together they
    // check that octets outside ASCII do not make --from auto take the text for binary.
    QTest::newRow("auto: PEM under a subject in UTF-8")
        << QStringList{"decode", "--from", "auto"}
        << "Zertifikat f\xC3\xBCr M\xC3\xBCller\n" + ReadSample("certificate.pem");
    QTest::newRow("auto: PEM under a subject in Latin-1")
        << QStringList{"decode", "--from", "auto"}
        << "Zertifikat f\xFCr M\xFCller\n" + ReadSample("certificate.pem");
}

void Asn1berCliTest::decodeFormsGiveTheSameDocument() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, stdinData);
    const QByteArray expected = Document(ReadSample("certificate.hex"));
    // Guards the comparison below: with a missing sample or a failed decode, expected would be
    // empty, and an empty output from the tool would then match it.
    QVERIFY(expected.contains("<UNIVERSAL_PRIMITIVE_OBJECT_ID"));
    const Run r = Asn1ber(args, stdinData);
    QCOMPARE(r.Exit, 0);
    QCOMPARE(r.Err, QByteArray());
    QCOMPARE(r.Out, expected);
}

void Asn1berCliTest::jsonOfEachForm_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("stdinData");
    const QByteArray hex = ReadSample("certificate.hex");
    QTest::newRow("hex file") << QStringList{"decode", "--json", SAMPLES_DIR "/certificate.hex"}
                              << QByteArray();
    QTest::newRow("der on standard input")
        << QStringList{"decode", "--from", "der", "--json"} << QByteArray::fromHex(hex);
    QTest::newRow("pem file") << QStringList{"decode", "--json", "--from=pem",
                                             SAMPLES_DIR "/certificate.pem"}
                              << QByteArray();
}

void Asn1berCliTest::jsonOfEachForm() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, stdinData);
    // The tool names object identifiers from OpenSSL's table; so does the engine here.
    Asn1Ber::InstallOpenSslOidNames();
    std::string expected;
    // The decoder hands its JSON over in pieces, so the callback has to append; assigning would
    // keep just the last piece.
    QVERIFY(Asn1Ber::DecodeAsn1BerJson(ReadSample("certificate.hex").toStdString(),
                                       [&](std::string_view part) { expected += part; }));
    const Run r = Asn1ber(args, stdinData);
    QCOMPARE(r.Exit, 0);
    QCOMPARE(r.Err, QByteArray());
    QCOMPARE(r.Out, QByteArray::fromStdString(expected));
    // One check covers two things: malformed JSON gives a null document, whose object() is empty,
    // so contains() fails for it just as it does for a missing "statistics" member.
    QVERIFY(QJsonDocument::fromJson(r.Out).object().contains("statistics"));
    // The comparison above would also pass if the names were missing on both sides. Looking for a
    // known name shows that the OpenSSL table was really in use.
    QVERIFY(r.Out.contains(R"("oidName":"commonName","oidShortName":"CN")"));
}

// The document or JSON goes out whole with exit code 0; a scan that stopped adds one line
// on standard error.
void Asn1berCliTest::whyDecodingStopped_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("stdinData");
    QTest::addColumn<QByteArray>("err");
    // Tag 02 and length 05 fill octets 0 and 1, so the content would start at octet 2 and need
    // five octets where two are left. The reported place is the start of that content, hence 2 of
    // 4.
    QTest::newRow("content past the end, hex")
        << QStringList{"decode"} << QByteArray("02 05 01 02")
        << QByteArray("asn1ber: decoding stopped at octet 2 of 4: length past the end of the "
                      "input\n");
    // The first element, 30 03 02 01 05, takes octets 0 to 4. Then 04 is at 5 and 89 at 6,
    // announcing nine length octets at 7 to 15. Eight are accepted, so the scan stops at the
    // ninth, octet 15 of 17.
    QTest::newRow("nine length octets, der")
        << QStringList{"decode", "--from", "der"}
        << QByteArray::fromHex("3003020105 0489000000000000000001AA")
        << QByteArray("asn1ber: decoding stopped at octet 15 of 17: length of more than 8 "
                      "octets\n");
    QTest::newRow("input ends after 80, json")
        << QStringList{"decode", "--json"} << QByteArray("3080")
        << QByteArray("asn1ber: decoding stopped at octet 2 of 2: the input ends right after an "
                      "indefinite length\n");
    // The counterpart without a message: 84 announces four length octets, 00 00 00 02, and exactly
    // two content octets follow. Leading zeros in a length are no reason to stop.
    QTest::newRow("four-octet length read whole")
        << QStringList{"decode"} << QByteArray("04 84 00 00 00 02 41 42") << QByteArray();
}

void Asn1berCliTest::whyDecodingStopped() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, stdinData);
    QFETCH(QByteArray, err);
    const Run r = Asn1ber(args, stdinData);
    QCOMPARE(r.Exit, 0);
    QCOMPARE(r.Err, err);
    std::string expected;
    // Both functions must keep the same signature, or the conditional expression could not choose
    // between them.
    const auto decode =
        args.contains("--json") ? Asn1Ber::DecodeAsn1BerJson : Asn1Ber::DecodeAsn1BerOctets;
    // The two decoders want different input: DecodeAsn1BerOctets gets raw octets, so hex rows are
    // converted first, while DecodeAsn1BerJson gets the hex text as it is. A row must therefore
    // not combine "der" with "--json", as its raw octets would then be passed on as hex text.
    const QByteArray octets = args.contains("der") ? stdinData : QByteArray::fromHex(stdinData);
    const QByteArray input = args.contains("--json") ? stdinData : octets;
    // A scan that stops early still counts as a success here, matching the exit code 0 above; the
    // rows with a message pass this check too.
    QVERIFY(decode(
        input.toStdString(), [&](std::string_view part) { expected += part; }, nullptr));
    QCOMPARE(r.Out, QByteArray::fromStdString(expected));
}

void Asn1berCliTest::autoTakesBinaryAsBer_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("form"); // that --from auto must agree with
    QTest::addColumn<bool>("note");    // that the octets are not whole BER
    const QByteArray der = QByteArray::fromHex(ReadSample("certificate.hex"));
    QByteArray random(300, '\0');
    // The fixed seed gives the same 300 octets in every run, so the result of the random row can
    // be repeated. bounded(256) yields 0 to 255, the whole range of an octet.
    QRandomGenerator generator(7);
    for (char& c : random)
        c = char(generator.bounded(256));
    QTest::newRow("whole DER") << der << "der" << false;
    QTest::newRow("DER cut in a header") << der.left(6) << "der" << true;
    QTest::newRow("DER cut in a content") << der.left(der.size() / 2) << "der" << true;
    QTest::newRow("random binary") << random << "der" << true;
    // The two text rows are the control group: text must be recognized by its own form and must
    // not bring up the note about incomplete BER.
    QTest::newRow("hex text") << ReadSample("certificate.hex") << "hex" << false;
    QTest::newRow("PEM text") << ReadSample("certificate.pem") << "pem" << false;
}

// Binary input is decoded as far as it goes, as --from der does; text keeps its own form.
void Asn1berCliTest::autoTakesBinaryAsBer() {
    QFETCH(QByteArray, input);
    QFETCH(QString, form);
    QFETCH(bool, note);
    // The tool serves as its own reference: it runs once with the form named outright and once
    // with auto, and both must write the same document. The exit code of the first run is checked
    // too, so that two equal failures cannot pass.
    const Run expected = Asn1ber({"decode", "--from", form}, input);
    QCOMPARE(expected.Exit, 0);
    const Run r = Asn1ber({"decode", "--from", "auto"}, input);
    QCOMPARE(r.Exit, 0);
    QCOMPARE(r.Out, expected.Out);
    // The note comes first; the line saying where decoding stopped follows, as with --from der.
    const QByteArray noteLine(
        "asn1ber: 'standard input' does not hold complete BER elements; it is "
        "decoded as far as it goes.\n");
    // The whole of standard error is compared, so the order counts, and a row without the note
    // also fails if the note appears.
    QCOMPARE(r.Err, (note ? noteLine : QByteArray()) + expected.Err);
}

// "asn1ber decode <(command)" reads a pipe that is written while the tool waits.
void Asn1berCliTest::namedPipesAreRead() {
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe");
    // Mode 0600 lets the owner read and write, which both ends need, as the test and the tool run
    // as the same user.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QProcess p;
    p.start(ASN1BER_EXE, {"decode", pipe});
    // The tool has to be running before the pipe is opened below: opening a FIFO for writing
    // blocks until some process opens it for reading. If the executable could not be started, the
    // test fails here instead of hanging there.
    QVERIFY(p.waitForStarted());
    QFile writer(pipe);
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.write(ReadSample("certificate.hex"));
    // The reader sees the end of its input once the last writer has closed the pipe, so this must
    // come before waiting for the tool to finish. Closing also flushes what QFile still holds in
    // its buffer.
    writer.close();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), Document(ReadSample("certificate.hex")));
}

void Asn1berCliTest::unreadableInputs_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("stdinData");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << QStringList{"decode", "/no/such/file.hex"} << QByteArray()
                                  << "cannot read '/no/such/file.hex'";
    // A folder exists but cannot be read as a file. The message is matched without the path, which
    // depends on where the samples are.
    QTest::newRow("a folder") << QStringList{"decode", SAMPLES_DIR} << QByteArray()
                              << "cannot read";
    // The asterisk is not in the base64 alphabet. The message must give this reason, and not just
    // say that the input could not be read.
    QTest::newRow("invalid base64")
        << QStringList{"decode", "--from", "pem"}
        << QByteArray("-----BEGIN X-----\nMA*C\n-----END X-----\n")
        << "'standard input' is not valid PEM: invalid base64 character";
    // The markers are well formed, but nothing lies between them, so the block decodes to zero
    // octets. That is refused with exit code 2, whether the form is named or found by auto.
    const QByteArray emptyBlock("-----BEGIN X-----\n-----END X-----\n");
    QTest::newRow("pem: an empty block") << QStringList{"decode", "--from", "pem"} << emptyBlock
                                         << "'standard input' holds no data.";
    QTest::newRow("auto: an empty block") << QStringList{"decode", "--from", "auto"} << emptyBlock
                                          << "'standard input' holds no data.";
    QTest::newRow("auto: neither BER nor its text")
        << QStringList{"decode", "--from", "auto"} << QByteArray("Hello, world\r\n")
        << "'standard input' holds neither BER/DER data nor its hex, PEM or base64 text.";
}

void Asn1berCliTest::unreadableInputs() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, stdinData);
    QFETCH(QString, message);
    const Run r = Asn1ber(args, stdinData);
    QCOMPARE(r.Exit, 2);
    QCOMPARE(r.Out, QByteArray()); // never a partial document
    // The message is searched for a fragment, so a row may give just the part that matters; on
    // failure the whole of standard error is printed.
    QVERIFY2(QString::fromUtf8(r.Err).contains(message), r.Err.constData());
}

// Input is read up to a limit, so that a device or a pipe that never ends is refused
// (exit code 2, nothing written) instead of filling the memory.
void Asn1berCliTest::endlessInputsAreCut_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("stdinData"); // "endless": a pipe from yes(1)
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    // Builds the complete line expected on standard error, with the limit in the unit the tool
    // prints: 1M shows as 1 MiB and a plain 100 as 100 octets.
    const auto over = [](const char* name, const char* limit) {
        return "asn1ber: '" + QByteArray(name) + "' is larger than " + limit +
               ", the most asn1ber reads of one input; --max-input SIZE raises the limit\n";
    };
    // /dev/zero never reports an end, so only the limit can stop the read. No --max-input is given
    // here, which makes this and the next row the checks of the default of 256 MiB.
    QTest::newRow("decode of the zero device")
        << QStringList{"decode", "--from", "der", "/dev/zero"} << QByteArray() << 2
        << over("/dev/zero", "256 MiB");
    QTest::newRow("diff against the zero device")
        << QStringList{"diff", SAMPLES_DIR "/certificate.hex", "/dev/zero"} << QByteArray() << 2
        << over("/dev/zero", "256 MiB");
    QTest::newRow("convert of the zero device, 1M")
        << QStringList{"convert", "--max-input", "1M", "integer", "/dev/zero"} << QByteArray() << 2
        << over("/dev/zero", "1 MiB");
    // "endless" is a marker for the test function and is not sent as input. The row also covers
    // the lower-case unit and the form with an equals sign.
    QTest::newRow("a pipe that never ends, 1M")
        << QStringList{"decode", "--max-input=1m"} << QByteArray("endless") << 2
        << over("standard input", "1 MiB");
    QTest::newRow("a file over the limit")
        << QStringList{"decode", "--max-input", "100", SAMPLES_DIR "/certificate.hex"}
        << QByteArray() << 2 << over(SAMPLES_DIR "/certificate.hex", "100 octets");
    // This row and the next pin the boundary: 1K is 1024 octets, so 1025 are refused while exactly
    // 1024 are still read. Zero octets are enough, since only the amount matters.
    QTest::newRow("standard input one octet over")
        << QStringList{"decode", "--from", "der", "--max-input", "1K"} << QByteArray(1025, '\0')
        << 2 << over("standard input", "1 KiB");
    QTest::newRow("standard input at the limit")
        << QStringList{"decode", "--from", "der", "--max-input", "1K"} << QByteArray(1024, '\0')
        << 0 << QByteArray();
}

void Asn1berCliTest::endlessInputsAreCut() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, stdinData);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    Run r;
    if (stdinData == "endless") {
        QProcess p;
        // The exit status of a shell pipeline is that of its last command, so p.exitCode() is the
        // tool's. Once the tool gives up and exits, yes loses its reader and ends too, which lets
        // the shell finish.
        p.start("/bin/sh", QStringList{"-c", "yes 3080 | \"$0\" \"$@\"", ASN1BER_EXE} + args);
        // A tool that read on without a limit would fail the test here after 60 seconds.
        QVERIFY(p.waitForFinished(60000));
        r = {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    } else {
        r = Asn1ber(args, stdinData);
    }
    QCOMPARE(r.Exit, exitCode);
    QCOMPARE(r.Err, err);
    // One comparison checks both directions: a refused input writes nothing at all, and an
    // accepted one must write something.
    QCOMPARE(r.Out.isEmpty(), exitCode != 0); // never a partial document
}

void Asn1berCliTest::convert_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("boolean") << "boolean" << QByteArray("00 FF") << QByteArray("false\n");
    // convert takes content octets alone, without tag and length. 0102030405 in hex is 4294967296
    // + 33554432 + 196608 + 1024 + 5 = 4328719365, which does not fit in 32 bits.
    QTest::newRow("long integer") << "integer" << QByteArray("01 02 03 04 05")
                                  << QByteArray("4328719365\n");
    // Integers are two's complement, so octets with all bits set give -1 whatever their number.
    QTest::newRow("negative integer") << "integer" << QByteArray("FFFFFFFF") << QByteArray("-1\n");
    // The first octet of a BIT STRING's content counts the unused bits at its end; here it says 3,
    // while FF has those three bits set. The word Error goes to standard output and the exit code
    // stays 0, as convert() requires of each row.
    QTest::newRow("bad bit string") << "bitstring" << QByteArray("03 FF") << QByteArray("Error\n");
    // 2A is 42 = 1 * 40 + 2, giving the arcs 1 and 2. The others carry seven bits per octet: 86 48
    // is 6 * 128 + 72 = 840, and 86 F7 0D is 6 * 16384 + 119 * 128 + 13 = 113549. The space after
    // the last arc is part of the expected output.
    QTest::newRow("object identifier")
        << "objectid" << QByteArray("2A 86 48 86 F7 0D") << QByteArray("1 2 840 113549 \n");
    // E4 is a-umlaut in Latin-1 and comes out as the UTF-8 pair C3 A4. The line feed 0A is printed
    // as an underscore, so the result stays on one line.
    QTest::newRow("characters as UTF-8")
        << "charset" << QByteArray("48 E4 0A") << QByteArray("H\xC3\xA4_\n");
    // The octets are the ASCII text 990102030405Z. The year keeps its two digits; no century is
    // added.
    QTest::newRow("utc time") << "utctime" << QByteArray("3939303130323033303430355A")
                              << QByteArray("99/01/02 03:04:05 Z\n");
    // The octets spell 19990102030405.5Z: the year has four digits, and the fraction of a second
    // is kept apart from the seconds.
    QTest::newRow("generalized time")
        << "gentime" << QByteArray("31393939303130323033303430352E355A")
        << QByteArray("1999/01/02 03:04:05 .5Z\n");
    QTest::newRow("empty input prints nothing") << "integer" << QByteArray() << QByteArray();
}

void Asn1berCliTest::convert() {
    QFETCH(QString, type);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    const Run r = Asn1ber({"convert", type}, input);
    QCOMPARE(r.Exit, 0);
    QCOMPARE(r.Out, output);
}

void Asn1berCliTest::usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("stdoutStart");
    // stdoutStart is only a prefix. In the rows that expect exit code 2 it is empty, and as every
    // output starts with an empty prefix, those rows check nothing on standard output.
    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: asn1ber");
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("asn1ber 1.0.0.1");
    QTest::newRow("no command") << QStringList{} << 2 << QByteArray();
    QTest::newRow("unknown option") << QStringList{"decode", "--fast"} << 2 << QByteArray();
    QTest::newRow("unknown form") << QStringList{"decode", "--from", "ber"} << 2 << QByteArray();
    QTest::newRow("unknown type") << QStringList{"convert", "real"} << 2 << QByteArray();
    QTest::newRow("two files") << QStringList{"decode", "a", "b"} << 2 << QByteArray();
    QTest::newRow("diff of one file") << QStringList{"diff", "a"} << 2 << QByteArray();
    QTest::newRow("diff of three files") << QStringList{"diff", "a", "b", "c"} << 2 << QByteArray();
    QTest::newRow("diff of standard input twice")
        << QStringList{"diff", "-", "-"} << 2 << QByteArray();
    QTest::newRow("diff context without a number")
        << QStringList{"diff", "--context", "x", "a", "b"} << 2 << QByteArray();
    QTest::newRow("diff, unknown form")
        << QStringList{"diff", "--from=ber", "a", "b"} << 2 << QByteArray();
    QTest::newRow("max-input without a size")
        << QStringList{"decode", "--max-input"} << 2 << QByteArray();
    QTest::newRow("max-input of zero")
        << QStringList{"diff", "--max-input=0", "a", "b"} << 2 << QByteArray();
    QTest::newRow("max-input in an unknown unit")
        << QStringList{"convert", "--max-input", "5T", "integer"} << 2 << QByteArray();
    // 8589934592 is 2^33 and G multiplies by 2^30, which makes 2^63, one more than a signed 64-bit
    // integer can hold. The size must be refused, not wrapped around to a negative or small limit.
    QTest::newRow("max-input of 2^63")
        << QStringList{"decode", "--max-input", "8589934592G"} << 2 << QByteArray();
}

void Asn1berCliTest::usage() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, stdoutStart);
    const Run r = Asn1ber(args);
    QCOMPARE(r.Exit, exitCode);
    QVERIFY(r.Out.startsWith(stdoutStart));
    // Exit code 2 also stands for unreadable input, and rows such as "two files" name files that
    // need not exist. The usage text on standard error shows that the arguments themselves were
    // refused.
    if (exitCode != 0) QVERIFY(r.Err.contains("Usage: asn1ber decode"));
}

void Asn1berCliTest::failedWritesAreReported_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("stdinData");
    const QList<std::pair<const char*, QStringList>> commands = {
        {"decode", {"decode"}},
        {"convert", {"convert", "integer"}},
        {"diff", {"diff", "-", SAMPLES_DIR "/certificate.hex"}},
        {"help", {"--help"}},
        {"version", {"--version"}}};
    // Every command is combined with both kinds of output, giving 2 * 5 = 10 rows. All get the
    // same short input, which --help and --version have no need of.
    for (const char* output : {"full", "closed"})
        for (const auto& [name, args] : commands)
            QTest::addRow("%s, %s output", name, output)
                << QString(output) << args << QByteArray("3003020105");
}

void Asn1berCliTest::failedWritesAreReported() {
    QFETCH(QString, output);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, stdinData);
    const Run r = Asn1berWritingTo(output, args, stdinData);
    QCOMPARE(r.Exit, 2);
    // Only the start of the message is fixed, as a full device and a closed descriptor fail for
    // different reasons.
    QVERIFY2(r.Err.startsWith("asn1ber: cannot write"), r.Err.constData());
}

// diff on two files (or one and standard input): the listing, and exit code 0 when equal,
// 1 when different, 2 for trouble. %A and %B in the expected output stand for the paths.
void Asn1berCliTest::diff_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    // The two header lines appear in each listing, even when the inputs are equal; only the blocks
    // after them depend on the differences.
    const QByteArray header = "--- %A\n+++ %B\n";
    QTest::newRow("equal") << QByteArray("30 03 02 01 05") << QByteArray("300302 0105\n")
                           << QStringList() << 0 << header << QByteArray();
    // A block's numbers are octet offsets in A and B. The SEQUENCE header takes 0 and 1 and the
    // first INTEGER 2 to 4, so the second one starts at 5. The index in brackets counts children
    // from zero, hence INTEGER[1].
    QTest::newRow("a changed INTEGER")
        << QByteArray("30 06 02 01 05 02 01 07") << QByteArray("30 06 02 01 05 02 01 08")
        << QStringList() << 1
        << header + "@@ -5 +5 @@ changed SEQUENCE[0] / INTEGER[1]\n- INTEGER 07 (7)\n"
                    "+ INTEGER 08 (8)\n"
        << QByteArray();
    QTest::newRow("context")
        << QByteArray("30 08 02 01 05 02 01 07 05 00")
        << QByteArray("30 08 02 01 05 02 01 08 05 00") << QStringList{"--context", "1"} << 1
        << header + "@@ -5 +5 @@ changed SEQUENCE[0] / INTEGER[1]\n  INTEGER 05 (5)\n"
                    "- INTEGER 07 (7)\n+ INTEGER 08 (8)\n  NULL\n"
        << QByteArray();
    // The index counts siblings of all types: the NULL is the first of its kind but the second
    // child, so it is NULL[1]. A has no such element, and its offset 5 is the place where it would
    // stand, here the end of the input.
    QTest::newRow("an inserted element")
        << QByteArray("30 03 02 01 05") << QByteArray("30 05 02 01 05 05 00") << QStringList() << 1
        << header + "@@ -5 +5 @@ inserted SEQUENCE[0] / NULL[1]\n+ NULL\n"
        << QByteArray();
    // Both sides hold the same INTEGER, and only the form of the length differs. That makes an
    // "encoding" block showing the header octets, and by default it still counts as a difference,
    // with exit code 1.
    QTest::newRow("an encoding difference")
        << QByteArray("30 80 02 01 05 00 00") << QByteArray("30 03 02 01 05") << QStringList() << 1
        << header + "@@ -0 +0 @@ encoding SEQUENCE[0]\n- SEQUENCE [30 80] indefinite length\n"
                    "+ SEQUENCE [30 03]\n"
        << QByteArray();
    QTest::newRow("an encoding difference, content only")
        << QByteArray("30 80 02 01 05 00 00") << QByteArray("30 03 02 01 05")
        << QStringList{"--content-only"} << 0 << header << QByteArray();
    // With --content-only the encoding difference is not even counted: encodingDifferences is 0
    // and equal is true. Each side has 2 elements, so the end-of-contents octets of A are not
    // counted as one.
    QTest::newRow("an encoding difference, json, content only")
        << QByteArray("30 80 02 01 05 00 00") << QByteArray("30 03 02 01 05")
        << QStringList{"--json", "--content-only"} << 0
        << QByteArray(R"({"a":{"name":"%A","elements":2,"stopped":null},)"
                      R"("b":{"name":"%B","elements":2,"stopped":null},)"
                      R"("equal":true,"contentDifferences":0,"encodingDifferences":0,)"
                      R"("differences":[]})"
                      "\n")
        << QByteArray();
    // Contents that the input cuts off differ unless they are cut off the same way.
    QTest::newRow("cut contents of different declared lengths")
        << QByteArray("04 05 01 02") << QByteArray("04 06 01 02") << QStringList() << 1
        << header + "! A: decoding stopped at octet 2 of 4: length past the end of the input\n"
                    "! B: decoding stopped at octet 2 of 4: length past the end of the input\n"
                    "@@ -0 +0 @@ changed OCTETSTRING[0]\n"
                    "- OCTETSTRING 0102 [cut: 2 of 5 content octets]\n"
                    "+ OCTETSTRING 0102 [cut: 2 of 6 content octets]\n"
        << QByteArray();
    // In A the content ends at the pair 00 00. In B the scan stops at octet 4 of 5, where a single
    // octet is left, too few for such a pair; that octet, 03, is not among the contents shown.
    QTest::newRow("a cut indefinite content against a whole one")
        << QByteArray("04 80 01 02 00 00") << QByteArray("04 80 01 02 03") << QStringList() << 1
        << header + "! B: decoding stopped at octet 4 of 5: the input ends before the "
                    "end-of-contents octets\n"
                    "@@ -0 +0 @@ changed OCTETSTRING[0]\n- OCTETSTRING 0102\n"
                    "+ OCTETSTRING 0102 [cut: no end-of-contents]\n"
        << QByteArray();
    // Without length octets there are no contents to count, so the listing gives the reason as
    // "stopped" in place of a "cut" with numbers.
    QTest::newRow("a constructed element cut off in its header")
        << QByteArray("30") << QByteArray("30 00") << QStringList() << 1
        << header + "! A: decoding stopped at octet 1 of 1: the input ends before the length "
                    "octets\n"
                    "@@ -0 +0 @@ changed SEQUENCE[0]\n"
                    "- SEQUENCE [stopped: the input ends before the length octets]\n+ SEQUENCE\n"
        << QByteArray();
    // A constructed element that the input ends inside differs from one held whole, and
    // from one cut off otherwise, though the elements inside it are the same.
    QTest::newRow("a SEQUENCE claiming more than the input holds")
        << QByteArray("30 05 02 01 05") << QByteArray("30 03 02 01 05") << QStringList() << 1
        << header + "! A: decoding stopped at octet 5 of 5: length past the end of the input\n"
                    "@@ -0 +0 @@ changed SEQUENCE[0]\n"
                    "- SEQUENCE [cut: 3 of 5 content octets]\n+ SEQUENCE\n"
        << QByteArray();
    // Both sides hold the same three content octets, but one header claims 5 and the other 6. The
    // claimed length is enough to make them differ.
    QTest::newRow("SEQUENCEs claiming different lengths past the end")
        << QByteArray("30 05 02 01 05") << QByteArray("30 06 02 01 05") << QStringList() << 1
        << header + "! A: decoding stopped at octet 5 of 5: length past the end of the input\n"
                    "! B: decoding stopped at octet 5 of 5: length past the end of the input\n"
                    "@@ -0 +0 @@ changed SEQUENCE[0]\n"
                    "- SEQUENCE [cut: 3 of 5 content octets]\n"
                    "+ SEQUENCE [cut: 3 of 6 content octets]\n"
        << QByteArray();
    QTest::newRow("an indefinite SEQUENCE without its end-of-contents")
        << QByteArray("30 80 02 01 05") << QByteArray("30 80 02 01 05 00 00") << QStringList() << 1
        << header + "! A: decoding stopped at octet 5 of 5: the input ends before the "
                    "end-of-contents octets\n"
                    "@@ -0 +0 @@ changed SEQUENCE[0]\n"
                    "- SEQUENCE [cut: no end-of-contents]\n+ SEQUENCE\n"
        << QByteArray();
    // Inputs cut off in the same way are equal, with exit code 0. The notes on where decoding
    // stopped are part of the listing on standard output and do not affect the result.
    QTest::newRow("the same SEQUENCE cut off the same way")
        << QByteArray("30 80 02 01 05") << QByteArray("30 80 02 01 05") << QStringList() << 0
        << header + "! A: decoding stopped at octet 5 of 5: the input ends before the "
                    "end-of-contents octets\n"
                    "! B: decoding stopped at octet 5 of 5: the input ends before the "
                    "end-of-contents octets\n"
        << QByteArray();
    // "truncated" and "contentPresent" appear only for the side that is cut: 3 octets are present
    // where the header 3005 claims 5. The JSON has line breaks at fixed places: the summary is on
    // the first line and the difference starts on the next.
    QTest::newRow("a cut SEQUENCE, json")
        << QByteArray("30 05 02 01 05") << QByteArray("30 03 02 01 05") << QStringList{"--json"}
        << 1
        << QByteArray(R"({"a":{"name":"%A","elements":2,"stopped":"decoding stopped at octet 5 )"
                      R"(of 5: length past the end of the input"},)"
                      R"("b":{"name":"%B","elements":2,"stopped":null},)"
                      R"("equal":false,"contentDifferences":1,"encodingDifferences":0,)"
                      R"("differences":[)"
                      "\n"
                      R"({"kind":"changed","pathA":"SEQUENCE[0]","pathB":"SEQUENCE[0]",)"
                      R"("offsetA":0,"offsetB":0,)"
                      R"("a":{"name":"UNIVERSAL_CONSTRUCTED_SEQUENCE","offset":0,)"
                      R"("header":"3005","indefinite":false,"truncated":true,"contentPresent":3},)"
                      R"("b":{"name":"UNIVERSAL_CONSTRUCTED_SEQUENCE","offset":0,)"
                      R"("header":"3003","indefinite":false},"before":[],"after":[]}]})"
                      "\n")
        << QByteArray();
    QTest::newRow("der") << QByteArray::fromHex("3003020105") << QByteArray::fromHex("3003020106")
                         << QStringList{"--from", "der"} << 1
                         << header + "@@ -2 +2 @@ changed SEQUENCE[0] / INTEGER[0]\n"
                                     "- INTEGER 05 (5)\n+ INTEGER 06 (6)\n"
                         << QByteArray();
    // MAMCAQU= is 30 03 02 01 05 in base64 and MAMCAQY= is the same with 06 at the end, so the
    // expected blocks equal those of the DER row.
    QTest::newRow("pem") << QByteArray("-----BEGIN X-----\nMAMCAQU=\n-----END X-----\n")
                         << QByteArray("-----BEGIN X-----\nMAMCAQY=\n-----END X-----\n")
                         << QStringList{"--from", "pem"} << 1
                         << header + "@@ -2 +2 @@ changed SEQUENCE[0] / INTEGER[0]\n"
                                     "- INTEGER 05 (5)\n+ INTEGER 06 (6)\n"
                         << QByteArray();
    // The form is worked out for each input by itself, so binary on one side and hex text on the
    // other can be compared without any option.
    QTest::newRow("auto: der against hex")
        << QByteArray::fromHex("3003020105") << QByteArray("30 03 02 01 05") << QStringList() << 0
        << header << QByteArray();
    QTest::newRow("pem against hex")
        << ReadSample("certificate.pem") << ReadSample("certificate.hex") << QStringList() << 0
        << header << QByteArray();
    // Inputs of zero octets are accepted and equal, unlike the empty PEM block further down, which
    // is refused.
    QTest::newRow("empty inputs") << QByteArray() << QByteArray() << QStringList() << 0 << header
                                  << QByteArray();
    // One missing octet shows up twice: the SEQUENCE holds 2 of its 3 content octets, and the
    // INTEGER inside it 0 of 1. Both elements are reported, the outer one first.
    QTest::newRow("one side stops")
        << QByteArray("30 03 02 01 05") << QByteArray("30 03 02 01") << QStringList() << 1
        << header + "! B: decoding stopped at octet 4 of 4: length past the end of the input\n"
                    "@@ -0 +0 @@ changed SEQUENCE[0]\n"
                    "- SEQUENCE\n+ SEQUENCE [cut: 2 of 3 content octets]\n"
                    "@@ -2 +2 @@ changed SEQUENCE[0] / INTEGER[0]\n"
                    "- INTEGER 05 (5)\n+ INTEGER [cut: 0 of 1 content octets]\n"
        << QByteArray();
    // "missing" is no argument of the tool: diff() takes it out of the list and passes a path that
    // does not exist as the second file.
    QTest::newRow("a missing file")
        << QByteArray("30 03 02 01 05") << QByteArray() << QStringList{"missing"} << 2
        << QByteArray() << QByteArray("asn1ber: cannot read");
    QTest::newRow("PEM under a subject in Latin-1 against hex")
        << "Zertifikat f\xFCr M\xFCller\r\n" + ReadSample("certificate.pem")
        << ReadSample("certificate.hex") << QStringList() << 0 << header << QByteArray();
    QTest::newRow("an empty PEM block")
        << QByteArray("30 03 02 01 05") << QByteArray("-----BEGIN X-----\n-----END X-----\n")
        << QStringList() << 2 << QByteArray() << QByteArray("holds no data.");
    // The OCTET STRING's content, 30 03 02 01 05, is itself BER, so the comparison goes on inside
    // it. Three headers of two octets each come before the INTEGER, which puts it at offset 6 of
    // the whole input.
    QTest::newRow("BER inside an OCTET STRING")
        << QByteArray("30 07 04 05 30 03 02 01 05") << QByteArray("30 07 04 05 30 03 02 01 06")
        << QStringList() << 1
        << header + "@@ -6 +6 @@ changed SEQUENCE[0] / OCTETSTRING[0] / SEQUENCE[0] / INTEGER[0]\n"
                    "- INTEGER 05 (5)\n+ INTEGER 06 (6)\n"
        << QByteArray();
    // With the contents left closed, the same change is reported for the OCTET STRING as a whole,
    // at offset 2 and with its octets in hex.
    QTest::newRow("BER inside an OCTET STRING, not opened")
        << QByteArray("30 07 04 05 30 03 02 01 05") << QByteArray("30 07 04 05 30 03 02 01 06")
        << QStringList{"--no-encapsulated"} << 1
        << header + "@@ -2 +2 @@ changed SEQUENCE[0] / OCTETSTRING[0]\n"
                    "- OCTETSTRING 3003020105\n+ OCTETSTRING 3003020106\n"
        << QByteArray();
    // The raw strings need the delimiter j because the JSON contains " (5)" followed by a quote,
    // and a parenthesis with a quote would end a plain raw string. The 4 elements of A include the
    // two inside the OCTET STRING; B's offset 2 is the end of its empty SEQUENCE.
    QTest::newRow("a removed OCTET STRING holding BER, json")
        << QByteArray("30 07 04 05 30 03 02 01 05") << QByteArray("30 00") << QStringList{"--json"}
        << 1
        << QByteArray(R"j({"a":{"name":"%A","elements":4,"stopped":null},)j"
                      R"j("b":{"name":"%B","elements":1,"stopped":null},)j"
                      R"j("equal":false,"contentDifferences":1,"encodingDifferences":0,)j"
                      R"j("differences":[)j"
                      "\n"
                      R"j({"kind":"removed","pathA":"SEQUENCE[0] / OCTETSTRING[0]","pathB":null,)j"
                      R"j("offsetA":2,"offsetB":2,"a":{"name":"UNIVERSAL_PRIMITIVE_OCTETSTRING",)j"
                      R"j("offset":2,"header":"0405","indefinite":false,"encapsulated":[)j"
                      R"j({"name":"UNIVERSAL_CONSTRUCTED_SEQUENCE","offset":4,"header":"3003",)j"
                      R"j("indefinite":false,"children":[{"name":"UNIVERSAL_PRIMITIVE_INTEGER",)j"
                      R"j("offset":6,"header":"0201","indefinite":false,"valueHex":"05",)j"
                      R"j("valueText":" (5)","objectName":null}]}]},"b":null,"before":[],)j"
                      R"j("after":[]}]})j"
                      "\n")
        << QByteArray();
    QTest::newRow("invalid pem") << QByteArray("30 03 02 01 05")
                                 << QByteArray("-----BEGIN X-----\n*\n")
                                 << QStringList{"--from", "pem"} << 2 << QByteArray()
                                 << QByteArray("is not valid PEM");
}

void Asn1berCliTest::diff() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pathA = dir.filePath("a"), pathB = dir.filePath("b");
    QFile fa(pathA), fb(pathB);
    QVERIFY(fa.open(QIODevice::WriteOnly) && fa.write(a) == a.size());
    QVERIFY(fb.open(QIODevice::WriteOnly) && fb.write(b) == b.size());
    // The files must be closed before the tool starts, or it could read them while part of the
    // data is still in QFile's buffers.
    fa.close();
    fb.close();
    QString second = pathB;
    // The marker has to be removed before the arguments are used, since the tool would otherwise
    // take it for a file name.
    if (args.contains("missing")) {
        args.removeAll("missing");
        second = dir.filePath("missing");
    }
    Run r = Asn1ber(QStringList{"diff"} + args + QStringList{pathA, second});
    // QTEST compares with the column of that name in the current row, which is why exitCode is not
    // fetched above.
    QTEST(r.Exit, "exitCode");
    // replace() changes the array it is called on, so it works on a copy; out has to keep its %A
    // and %B for the second run below.
    QCOMPARE(r.Out, QByteArray(out).replace("%A", pathA.toUtf8()).replace("%B", second.toUtf8()));
    // A row without an expected message demands a silent standard error; otherwise the text has to
    // occur somewhere in it, as the messages may contain temporary paths.
    QVERIFY2(err.isEmpty() ? r.Err.isEmpty() : r.Err.contains(err), r.Err.constData());
    // The same with B on standard input.
    if (second == pathB) {
        // Only the way B arrives and its name change: the listing must be the same with "standard
        // input" in place of the path. The row with the missing file is left out, as there B is
        // not what the tool was given.
        r = Asn1ber(QStringList{"diff"} + args + QStringList{pathA, "-"}, b);
        QTEST(r.Exit, "exitCode");
        QCOMPARE(r.Out,
                 QByteArray(out).replace("%A", pathA.toUtf8()).replace("%B", "standard input"));
    }
}

// Two certificates that differ in their keyUsage extension (and, being signed anew, in their
// ECDSA signatures): the first block names the bits inside the extension's OCTET STRING, by
// structure or by the certificate's fields.
void Asn1berCliTest::diffInsideContents_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArrayList>("block");
    // The first octet of each value counts unused bits: 07 80 keeps one bit, 1, and 02 04 keeps
    // six, 000001, shown as 0000.01 with a dot after each four bits.
    QTest::newRow("structural path")
        << QStringList()
        << QByteArrayList{"@@ -302 +302 @@ changed SEQUENCE[0] / SEQUENCE[0] / "
                          "CONTEXT_3[7] / SEQUENCE[0] / SEQUENCE[3] / "
                          "OCTETSTRING[2] / BITSTRING[0]",
                          "- BITSTRING 0780 (01 [1])", "+ BITSTRING 0204 (01 [0000.01])"};
    QTest::newRow("field path")
        << QStringList{"--schema", "auto"}
        << QByteArrayList{"@@ -302 +302 @@ changed tbsCertificate.extensions[3].extnValue/KeyUsage",
                          "- BITSTRING 0780 (01 [1])", "+ BITSTRING 0204 (01 [0000.01])"};
    // The offset is 300 instead of 302, since the OCTET STRING is now reported itself and its two
    // header octets come before the BIT STRING. The hex then includes the inner header 03 02.
    QTest::newRow("field path, contents not opened")
        << QStringList{"--no-encapsulated", "--schema", "auto"}
        << QByteArrayList{"@@ -300 +300 @@ changed tbsCertificate.extensions[3].extnValue",
                          "- OCTETSTRING 03020780", "+ OCTETSTRING 03020204"};
    // The block ends with a comma because more differences follow it in the array, so the expected
    // text must keep it.
    QTest::newRow("field path, json")
        << QStringList{"--json", "--schema", "auto"}
        << QByteArrayList{R"j({"kind":"changed","pathA":"tbsCertificate.extensions[3].)j"
                          R"j(extnValue/KeyUsage","pathB":"tbsCertificate.extensions[3].)j"
                          R"j(extnValue/KeyUsage","offsetA":302,"offsetB":302,)j"
                          R"j("a":{"name":"UNIVERSAL_PRIMITIVE_BITSTRING","offset":302,)j"
                          R"j("header":"0302","indefinite":false,"valueHex":"0780",)j"
                          R"j("valueText":" (01 [1])","objectName":null},)j"
                          R"j("b":{"name":"UNIVERSAL_PRIMITIVE_BITSTRING","offset":302,)j"
                          R"j("header":"0302","indefinite":false,"valueHex":"0204",)j"
                          R"j("valueText":" (01 [0000.01])","objectName":null},)j"
                          R"j("before":[],"after":[]},)j"};
}

void Asn1berCliTest::diffInsideContents() {
    QFETCH(QStringList, args);
    QFETCH(QByteArrayList, block);
    const Run r = Asn1ber(QStringList{"diff"} + args +
                          QStringList{DIFF_DIR "/keyusage-a.pem", DIFF_DIR "/keyusage-b.pem"});
    QCOMPARE(r.Exit, 1);
    const QByteArrayList lines = r.Out.split('\n');
    // The block starts after the lines that come first in each form: one summary line in JSON, the
    // two lines with the names in the listing.
    const qsizetype first = args.contains("--json") ? 1 : 2;
    // Makes sure that the output is long enough, and prints it if not; mid() would otherwise
    // quietly return fewer lines.
    QVERIFY2(lines.size() > first + block.size(), r.Out.constData());
    QCOMPARE(lines.mid(first, block.size()), block);
}

// A certificate with one more RDN in its issuer and subject: the elements after them sit at
// other offsets in B, and each side's element is named by that side's fields.
void Asn1berCliTest::diffFieldPathsOfEachSide() {
    const Run r = Asn1ber(
        {"diff", "--schema", "auto", DIFF_DIR "/keyusage-a.pem", DIFF_DIR "/keyusage-c.pem"});
    QCOMPARE(r.Exit, 1);
    QByteArrayList blocks;
    // Only the block headings are collected, as this test is about paths and offsets and not about
    // the values.
    for (const QByteArray& line : r.Out.split('\n'))
        if (line.startsWith("@@")) blocks << line;
    // The added RDN takes 19 octets, so offsets differ by 19 after the issuer (57 and 76) and by
    // 38 after the subject (302 and 340). The last pair differs by 37, because the INTEGER before
    // it is one octet shorter in C. Inside the signature no field names are given, so the
    // structural path is used even with --schema.
    QCOMPARE(blocks,
             (QByteArrayList{
                 "@@ -30 +30 @@ inserted tbsCertificate.issuer.rdnSequence[0]",
                 "@@ -57 +76 @@ changed tbsCertificate.validity.notBefore.utcTime",
                 "@@ -72 +91 @@ changed tbsCertificate.validity.notAfter.utcTime",
                 "@@ -89 +108 @@ inserted tbsCertificate.subject.rdnSequence[0]",
                 "@@ -302 +340 @@ changed tbsCertificate.extensions[3].extnValue/KeyUsage",
                 "@@ -323 +361 @@ changed SEQUENCE[0] / BITSTRING[2] / SEQUENCE[0] / INTEGER[0]",
                 "@@ -358 +395 @@ changed SEQUENCE[0] / BITSTRING[2] / SEQUENCE[0] / INTEGER[1]"}));
}

// The names of the inputs, as the listing and the JSON give them: UTF-8, with the octets
// that are not UTF-8 and control characters as \xNN and a backslash as \\.
void Asn1berCliTest::diffNamesAsUtf8_data() {
    QTest::addColumn<QByteArray>("printfName"); // printf(1)'s format of the file name
    QTest::addColumn<QByteArray>("shown");      // as UTF-8
    // The backslashes are doubled for C++, so printf receives \303\274 and turns these octal
    // escapes into the octets C3 BC. The name is valid UTF-8 and is shown unchanged.
    QTest::newRow("UTF-8") << QByteArray("f\\303\\274r.der") << QByteArray("f\xC3\xBCr.der");
    // Octal 374 is FC, which on its own is not UTF-8, so the tool shows the four characters \xFC.
    QTest::newRow("Latin-1") << QByteArray("f\\374r.der") << QByteArray("f\\xFCr.der");
    // The file name is a, one backslash, b, a line feed and c.der. Doubling the backslash keeps it
    // apart from an escape written by the tool, and escaping the line feed keeps the name on one
    // line of the listing.
    QTest::newRow("a backslash and a line feed")
        << QByteArray("a\\\\b\\nc.der") << QByteArray("a\\\\b\\x0Ac.der");
}

void Asn1berCliTest::diffNamesAsUtf8() {
    QFETCH(QByteArray, printfName);
    QFETCH(QByteArray, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Qt cannot remove a file whose name is not UTF-8; the shell that made it can.
    const auto removeFiles = qScopeGuard([&dir] {
        // The guard is declared after dir and so runs before dir is destroyed: the files are gone
        // when QTemporaryDir removes the folder. This order has to stay.
        QProcess::execute("/bin/sh", {"-c", "rm -f -- \"$0\"/*", dir.path()});
    });
    // The name's octets reach the tool as they are, whatever Qt makes of them.
    const auto diff = [&](const QString& json) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // $0 is the tool, $1 the printf format and $2 the option. $2 is left unquoted so that an
        // empty one vanishes instead of becoming an empty argument, while "$n" is quoted to keep
        // the line feed in the name. As $(...) drops line feeds at the end, a test name must not
        // end with one.
        p.start("/bin/sh", {"-c",
                            "n=$(printf \"$1\") && echo 3003020105 > \"$n\" && "
                            "exec \"$0\" diff $2 \"$n\" \"$n\"",
                            ASN1BER_EXE, QString::fromLatin1(printfName), json});
        p.waitForFinished(60000);
        return Run{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    };
    const Run listing = diff("");
    QCOMPARE(listing.Err, QByteArray());
    // The file is compared with itself, so the listing consists of nothing but the two name lines.
    QCOMPARE(listing.Out, "--- " + shown + "\n+++ " + shown + "\n");
    const Run json = diff("--json");
    QCOMPARE(json.Exit, 0);
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(json.Out, &error).object();
    // Parsing checks that the report is valid JSON even when the name held octets that are not
    // UTF-8.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(report["a"].toObject()["name"].toString(), QString::fromUtf8(shown));
    // JSON doubles each backslash once more, so \xFC appears as \\xFC in the output. Checking the
    // raw text as well as the parsed value pins the way it is written.
    const QByteArray member = "\"name\":\"" + QByteArray(shown).replace("\\", "\\\\") + '"';
    QVERIFY2(json.Out.contains(member), json.Out.constData());
}

QTEST_GUILESS_MAIN(Asn1berCliTest)
#include "asn1ber_cli_test.moc"
