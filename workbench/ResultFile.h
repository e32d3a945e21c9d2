// ResultFile: writing a decoder result document into the temporary folder.
//
// The document arrives in parts and is written as text lines, each ended by
// CR LF. The file is named by a tick count + ".XML"; a name that is taken
// already is never replaced, the next free number is used instead. A file that
// cannot be written completely is removed again, so no partial file stays.
// DecodeToResultFile is the one road from hex text to a result file.
#pragma once

#include "appstate.h"

#include <QFile>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

// Turns text into lines each ended by CR LF: CR LF, LF and a lone CR all end a
// line, and a last line without a line end gets one. Works part by part.
class TCrLfLines {
public:
    void Convert(std::string_view part, std::string& out);
    void Finish(std::string& out);
    // True when part can be written as it is: it holds only whole CR LF line
    // ends and nothing of an earlier part is pending. The lines then continue
    // as if Convert had copied it.
    bool PassThrough(std::string_view part);

private:
    friend class TResultFileWriter;
    // Convert without the check for a part that needs no change.
    void Split(std::string_view part, std::string& out);

    bool PendingCr = false; // the part before ended in CR; a leading LF belongs to it
    bool LineOpen = false;  // characters were written since the last line end
};

// Decodes text (the engine keeps its hex digits) into a new result file in
// folder, named by tick as TResultFileWriter names it. On failure answers
// nothing and sets error: "ASN.1 Decoder Error", or why the file could not be
// written; no file stays then.
std::optional<TDecodedPdu> DecodeToResultFile(std::string_view text, const QString& folder,
                                              quint64 tick, QString* error);

class TResultFileWriter {
public:
    // folder ends with a separator; the first name tried is tick + ".XML".
    TResultFileWriter(QString folder, quint64 tick);
    ~TResultFileWriter();
    TResultFileWriter(const TResultFileWriter&) = delete;
    TResultFileWriter& operator=(const TResultFileWriter&) = delete;

    // Creates the file with the first part; after a failure parts are dropped.
    void Write(std::string_view part);
    // Completes the file; false when it could not be written (see ErrorText).
    bool Finish();
    // Removes the file if one was created.
    void Discard();

    QString Path() const { return File.fileName(); }
    QString ErrorText() const { return Error; }

private:
    bool Open();
    bool Flush();
    void Fail(const QString& reason);

    QString Folder;
    quint64 Tick;
    QFile File;
    TCrLfLines Lines;
    std::string Buffer;
    QString Error;
    bool Opened = false;
    bool Failed = false;
    bool Finished = false;
};
