/*
 * Streams a decoded document into a newly created file while bringing its line ends to CR LF.
 * DecodeToResultFile normalises the hex text and hands the writer to the decoder as its sink, so
 * each part is on its way to the file before the next one arrives. Parts that already have whole
 * CR LF line ends bypass the buffer, others are split into it. An error is latched in the writer
 * and surfaces at Finish, which either completes the file or removes it.
 */
#include "ResultFile.h"

#include "GenRout.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

// Split text collects in the buffer until it reaches 1 MiB (1048576 bytes).
constexpr size_t FlushSize = 1 << 20;
// Names tried before giving up; each taken name is a result file of this session.
constexpr quint64 MaxNameTries = 100000;

} // namespace

void TCrLfLines::Convert(std::string_view part, std::string& out) {
    if (PassThrough(part))
        out.append(part);
    else
        Split(part, out);
}

void TCrLfLines::Split(std::string_view part, std::string& out) {
    size_t i = 0;
    // A CR that ended the part before has already been written as CR LF. With "a\r" and then
    // "\nb", the LF is skipped here, so the output is "a\r\nb" without an empty line.
    if (PendingCr && !part.empty()) {
        PendingCr = false;
        if (part[0] == '\n') i = 1;
    }
    while (i < part.size()) {
        const size_t end = part.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            out.append(part.substr(i));
            LineOpen = true;
            return;
        }
        out.append(part.substr(i, end - i));
        out.append("\r\n");
        LineOpen = false;
        i = end + 1;
        if (part[end] == '\r') {
            if (i == part.size())
                PendingCr = true;
            else if (part[i] == '\n')
                ++i;
        }
    }
}

// A true answer also updates the line state, so the caller must then write the part itself and not
// pass it to Split. A false answer changes nothing.
bool TCrLfLines::PassThrough(std::string_view part) {
    // A leading LF fails below, so a CR pending from the part before ends its line here.
    if (part.empty() || part.back() == '\r') return false;
    size_t feeds = 0;
    for (const char* at = part.data();
         const void* found =
             std::memchr(at, '\n', static_cast<size_t>(part.data() + part.size() - at));) {
        const char* feed = static_cast<const char*>(found);
        if (feed == part.data() || feed[-1] != '\r') return false;
        ++feeds;
        at = feed + 1;
    }
    // Every LF follows a CR; as many CRs as LFs means no CR stands alone.
    if (static_cast<size_t>(std::count(part.begin(), part.end(), '\r')) != feeds) return false;
    LineOpen = part.back() != '\n';
    PendingCr = false;
    return true;
}

void TCrLfLines::Finish(std::string& out) {
    if (LineOpen) out.append("\r\n");
    LineOpen = false;
    PendingCr = false;
}

TResultFileWriter::TResultFileWriter(QString folder, quint64 tick)
    : Folder(std::move(folder)), Tick(tick) {}

TResultFileWriter::~TResultFileWriter() {
    if (!Finished) Discard();
}

// NewOnly makes taking a name and creating the file one step, so a file of
// an earlier decoding is never opened for writing.
bool TResultFileWriter::Open() {
    for (quint64 n = 0; n < MaxNameTries; ++n) {
        File.setFileName(Folder + QString::number(Tick + n) + QStringLiteral(".XML"));
        if (File.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            Opened = true;
            return true;
        }
        // A failed open on an existing file means the name is taken and the next number is tried.
        // If no such file exists, the folder or disk is at fault and further names would not help.
        if (!QFileInfo::exists(File.fileName())) {
            Fail(File.errorString());
            return false;
        }
    }
    Fail(QStringLiteral("No free file name"));
    return false;
}

void TResultFileWriter::Fail(const QString& reason) {
    Failed = true;
    // Both texts go in with one arg call, so a "%2" inside the file name is not replaced.
    Error = QStringLiteral("The result file \"%1\" could not be written:\n%2")
                .arg(File.fileName(), reason);
}

bool TResultFileWriter::Flush() {
    if (Buffer.empty()) return true;
    const qint64 written = File.write(Buffer.data(), static_cast<qint64>(Buffer.size()));
    if (written != static_cast<qint64>(Buffer.size())) {
        Fail(File.errorString());
        return false;
    }
    Buffer.clear();
    return true;
}

void TResultFileWriter::Write(std::string_view part) {
    if (Failed || Finished) return;
    if (!Opened && !Open()) return;
    // The engine's document is CR LF lines already: its parts go out unsplit
    // and uncopied.
    if (Lines.PassThrough(part)) {
        // Lines split earlier may still wait in the buffer and must reach the file before this
        // part.
        if (!Flush()) return;
        const qint64 written = File.write(part.data(), static_cast<qint64>(part.size()));
        if (written != static_cast<qint64>(part.size())) Fail(File.errorString());
        return;
    }
    Lines.Split(part, Buffer);
    if (Buffer.size() >= FlushSize) Flush();
}

bool TResultFileWriter::Finish() {
    // A document without any part still gets its file, which then stays empty.
    if (!Failed && !Opened) Open();
    if (!Failed) {
        Lines.Finish(Buffer);
        if (Flush() && !File.flush()) Fail(File.errorString());
    }
    if (Failed) {
        Discard();
        return false;
    }
    File.close();
    Finished = true;
    return true;
}

void TResultFileWriter::Discard() {
    // Opened is cleared here, so a second call, such as the destructor's after a failed decoding,
    // does not touch the file again.
    if (Opened) {
        File.close();
        File.remove();
        Opened = false;
    }
    Buffer.clear();
}

std::optional<TDecodedPdu> DecodeToResultFile(std::string_view text, const QString& folder,
                                              quint64 tick, QString* error) {
    TDecodedPdu decoded;
    decoded.Hex = GenRout::NormalizeHex(text, false);
    TResultFileWriter writer(folder, tick);
    Asn1Ber::ScanStop stop;
    const bool ok = Asn1Ber::DecodeAsn1Ber(
        decoded.Hex.View(), [&writer](std::string_view part) { writer.Write(part); }, &stop);
    // A decoder error takes precedence over a write error, and the partial file goes with it.
    if (!ok) {
        writer.Discard();
        if (error) *error = QStringLiteral("ASN.1 Decoder Error");
        return std::nullopt;
    }
    if (!writer.Finish()) {
        if (error) *error = writer.ErrorText();
        return std::nullopt;
    }
    decoded.Path = writer.Path();
    decoded.Stop = stop;
    return decoded;
}
