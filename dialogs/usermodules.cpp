#include "usermodules.h"

#include "BuiltinModules.h"
#include "TypePick.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

struct TUserModules::TLoaded {
    std::shared_ptr<const Asn1Schema::Schema> Schema; // none: the built-in schema
    std::vector<std::string> Files;
    std::vector<Asn1Schema::Diagnostic> Errors;
};

// The files read and linked; the diagnostics of the built-in modules are not the user's.
std::shared_ptr<TUserModules::TLoaded> TUserModules::ReadAndLink(std::vector<std::string> files) {
    auto loaded = std::make_shared<TUserModules::TLoaded>();
    std::vector<Asn1Schema::ModuleFileText> texts;
    for (const std::string& file : files) {
        std::string text, why;
        if (ReadModuleFile(file, text, why))
            texts.push_back({file, std::move(text)});
        else
            loaded->Errors.push_back({Asn1Schema::Severity::Error, file, 0, 0, why});
    }
    if (!texts.empty()) {
        auto schema =
            std::make_shared<Asn1Schema::Schema>(Asn1Schema::LinkWithBuiltins(std::move(texts)));
        const std::set<std::string> own(files.begin(), files.end());
        for (const Asn1Schema::Diagnostic& d : schema->Diagnostics)
            if (own.contains(d.File)) loaded->Errors.push_back(d);
        loaded->Schema = std::move(schema);
    }
    loaded->Files = std::move(files);
    return loaded;
}

// One thread: loads run one after the other, and one that a later load replaced before it
// started is skipped.
TUserModules::TUserModules() {
    pool_.setMaxThreadCount(1);
}

TUserModules::~TUserModules() {
    pool_.clear();
    pool_.waitForDone();
}

std::shared_ptr<const Asn1Schema::Schema> TUserModules::Schema() const {
    if (schema_) return schema_;
    // The built-in schema lives for the whole run: a pointer that owns nothing.
    return std::shared_ptr<const Asn1Schema::Schema>(std::shared_ptr<void>(),
                                                     &Asn1Schema::BuiltinSchema());
}

void TUserModules::SetAutoPick(bool on) {
    if (autoPick_ == on) return;
    autoPick_ = on;
    emit Changed();
}

void TUserModules::Load(std::vector<std::string> files) {
    const unsigned generation = ++loading_;
    if (files.empty()) {
        TakeOver(generation, ReadAndLink({}));
        return;
    }
    pool_.start([this, generation, files = std::move(files)]() mutable {
        if (generation != loading_) return;
        std::shared_ptr<TLoaded> loaded = ReadAndLink(std::move(files));
        QMetaObject::invokeMethod(
            this, [this, generation, loaded] { TakeOver(generation, loaded); },
            Qt::QueuedConnection);
    });
}

void TUserModules::TakeOver(unsigned generation, const std::shared_ptr<TLoaded>& loaded) {
    if (generation != loading_) return;
    taken_ = generation;
    schema_ = std::move(loaded->Schema);
    files_ = std::move(loaded->Files);
    errors_ = std::move(loaded->Errors);
    emit Changed();
}

TUserModules& UserModules() {
    static TUserModules modules;
    return modules;
}

std::string ModuleErrorText(const Asn1Schema::Diagnostic& diagnostic) {
    return diagnostic.Line > 0 ? diagnostic.ToString() : diagnostic.Message;
}

// The file is read in pieces up to one octet past the limit, so that a file that grows while
// it is read is refused as well; only regular files are opened, since a pipe or a device may
// never end or never deliver.

bool ReadModuleFile(const std::string& path, std::string& text, std::string& why) {
    return Asn1Schema::ReadModuleFile(path, text, why, false);
}
