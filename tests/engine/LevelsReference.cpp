/*
 * Sets Level in each record to the number of constructed records around it: after a reset to 0,
 * one pass takes each constructed record in turn and raises the records in its scope by one. The
 * scope ends at the matching end record or when DataLen is used up.
 */
#include "LevelsReference.h"

using Asn1Ber::OutputList;

namespace {

void RaiseIndefiniteScope(std::vector<OutputList>& list, size_t e) {
    for (size_t j = e + 1; j < list.size(); ++j) {
        // The end record with the same EocLevel keeps its opener's level. If there is none, the
        // rest of the list is raised.
        if (list[j].TagClass == 255 && list[j].EocLevel == list[e].EocLevel) return;
        ++list[j].Level;
    }
}

void RaiseDefiniteScope(std::vector<OutputList>& list, size_t e) {
    int64_t remaining = list[e].DataLen;
    for (size_t j = e + 1; remaining > 0 && j < list.size(); ++j) {
        ++list[j].Level;
        // Every record passed uses up DataLen by its own StrucLen, at whatever depth it stands.
        remaining -= list[j].StrucLen;
    }
}

} // namespace

void AssignLevelsLiteral(std::vector<OutputList>& list) {
    for (OutputList& r : list)
        r.Level = 0;
    for (size_t e = 0; e < list.size(); ++e) {
        if (list[e].TagForm != 1) continue;
        if (list[e].Indefinite)
            RaiseIndefiniteScope(list, e);
        else
            RaiseDefiniteScope(list, e);
    }
}
