// The ASN.1 modules the windows read PDUs with: the built-in ones, linked with the user's
// module files from the settings. One set for the whole program; windows ask for it when they
// load a result and follow Changed() to name their elements anew.
#pragma once

#include "SchemaTypes.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TUserModules : public QObject {
    Q_OBJECT
public:
    TUserModules();
    ~TUserModules() override;

    // The linked schema: the built-in one alone until user files are loaded.
    std::shared_ptr<const Asn1Schema::Schema> Schema() const;
    // The user's module files linked into Schema(), as given (their unreferenced types are
    // candidates of the type pick).
    const std::vector<std::string>& Files() const { return files_; }
    // Whether a loaded result gets its type picked automatically (else none is picked).
    bool AutoPick() const { return autoPick_; }
    void SetAutoPick(bool on);

    // Reads the files and links them with the built-in modules. Reading and linking run off
    // the calling thread: Schema(), Files() and Errors() keep the last load's until the new
    // one is ready, and then Changed() is emitted once. A load started while another runs
    // replaces it (only the last one is taken over). An empty list means the built-in
    // modules alone, at once. A file that cannot be read is an error of the load and is
    // left out; nothing stops the program.
    void Load(std::vector<std::string> files);
    // Whether a load is still running.
    bool Loading() const { return loading_ != taken_; }
    // The errors and warnings of the last load in the user's files, the files that could
    // not be read first (with line and column 0).
    const std::vector<Asn1Schema::Diagnostic>& Errors() const { return errors_; }

signals:
    // The schema, the files or the automatic pick changed.
    void Changed();

private:
    struct TLoaded;
    static std::shared_ptr<TLoaded> ReadAndLink(std::vector<std::string> files);
    void TakeOver(unsigned generation, const std::shared_ptr<TLoaded>& loaded);

    std::shared_ptr<const Asn1Schema::Schema> schema_;
    std::vector<std::string> files_;
    std::vector<Asn1Schema::Diagnostic> errors_;
    bool autoPick_ = true;
    // Loads are numbered; a finished load is taken over only when it is the latest.
    std::atomic<unsigned> loading_ = 0;
    unsigned taken_ = 0;
    QThreadPool pool_;
};

// The program's one set.
TUserModules& UserModules();

// One diagnostic as the tool's "schema check" lists it ("file:line:column: message", warnings
// with "warning: "); a file that could not be read as its message alone.
std::string ModuleErrorText(const Asn1Schema::Diagnostic& diagnostic);

// Reads a module file whole, as the tool does (Asn1Schema::ReadModuleFile), but only a regular
// file: the loading thread must not wait on a pipe.
bool ReadModuleFile(const std::string& path, std::string& text, std::string& why);
