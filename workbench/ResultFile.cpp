/*
 * Streams text into a newly created file while evening out its line ends. Write creates the file
 * on the first part, converts each part into a memory buffer and passes that on in large blocks;
 * Finish ends the last line, writes the rest and closes. A failure is remembered, so later parts
 * are ignored and Finish removes the file; the destructor does the same when Finish never
 * succeeded.
 */
#include "ResultFile.h"

#include <QFileInfo>

namespace {

constexpr size_t FlushSize = 1 << 20;
// Names tried before giving up; each taken name is a result file of this session.
constexpr quint64 MaxNameTries = 100000;

} // namespace

void TCrLfLines::Convert(std::string_view part, std::string& out) {
    size_t i = 0;
    // An empty part leaves PendingCr set, because the LF belonging to that CR may still come with
    // the part after it.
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
            // The line end was already written for the CR; what waits for the next part is just
            // whether a leading LF is skipped.
            if (i == part.size())
                PendingCr = true;
            else if (part[i] == '\n')
                ++i;
        }
    }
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
        // If the name exists, it is taken and the next number is tried. Otherwise the cause lies
        // elsewhere, such as a missing folder, and another number would not help.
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
    Lines.Convert(part, Buffer);
    if (Buffer.size() >= FlushSize) Flush();
}

bool TResultFileWriter::Finish() {
    // A document that arrived without a single part still gets its file, which then stays empty.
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
    if (Opened) {
        File.close();
        File.remove();
        // Lets Discard run twice without harm: after a failed Finish the destructor calls it
        // again.
        Opened = false;
    }
    Buffer.clear();
}
