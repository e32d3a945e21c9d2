// The ASN.1 modules the windows read PDUs with: the built-in ones, linked with the user's
// module files from the settings. One set for the whole program; windows ask for it when they
// load a result and follow Changed() to name their elements anew.
#pragma once

#include "SchemaTypes.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class TUserModules : public QObject {
    Q_OBJECT
public:
    // The linked schema: the built-in one alone until user files are loaded.
    std::shared_ptr<const Asn1Schema::Schema> Schema() const;
    // The user's module files linked into Schema(), as given (their unreferenced types are
    // candidates of the type pick).
    const std::vector<std::string>& Files() const { return files_; }
    // Whether a loaded result gets its type picked automatically (else none is picked).
    bool AutoPick() const { return autoPick_; }
    void SetAutoPick(bool on);

signals:
    // The schema, the files or the automatic pick changed.
    void Changed();

private:
    std::shared_ptr<const Asn1Schema::Schema> schema_;
    std::vector<std::string> files_;
    bool autoPick_ = true;
};

// The program's one set.
TUserModules& UserModules();
