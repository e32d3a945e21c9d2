// The nesting-level rule applied literally, record by record, as the reference
// that the linear LevelTracker must agree with.
#pragma once

#include "Asn1Ber.h"

#include <vector>

void AssignLevelsLiteral(std::vector<Asn1Ber::OutputList>& list);
