#include "usermodules.h"

#include "BuiltinModules.h"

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

TUserModules& UserModules() {
    static TUserModules modules;
    return modules;
}
