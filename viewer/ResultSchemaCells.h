// The Field and Type columns of the result tree: what the picked ASN.1 type calls each row's
// element (TResultSchemaNames), as cell texts and colours. The model asks here for the two
// columns it adds after the tree's own (TResultColumn), so that their indexes stay put.
#pragma once

#include "ResultSchemaNames.h"
#include "ResultTree.h"

#include <QColor>
#include <QString>

#include <string>

// The columns after the tree's own; the view shows them right after Parameter.
enum TSchemaColumn : int {
    ColField = ResultColumnCount,
    ColType,
    ModelColumnCount,
};

namespace ResultSchemaCells {

inline const QColor Unexpected{192, 48, 0}; // an element the type does not place

// "Field" and "Type".
QString HeaderText(int column);
// The cell of ColField ("tbsCertificate", "[0]", "issuer / rdnSequence") or ColType
// ("Version v3(2)": the type and its named values; "unexpected", "extension", "open type
// unknown" or "stopped" for an element the type does not place); empty without names.
QString CellText(const TResultSchemaNames* names, const TResultTree& tree, int32_t node,
                 int column);
// The named values the Type cell ends with ("v3(2)"), painted in the colour of object
// identifier names; empty for other cells.
QString ValueNamesText(const TResultSchemaNames* names, const TResultTree& tree, int32_t node,
                       int column);
// The text colour of the two cells: Unexpected for an element the type does not place,
// else invalid (the column's own).
QColor Foreground(const TResultSchemaNames* names, const TResultTree& tree, int32_t node);

// The information pane's lines on a node's element, each after a line break as the other
// notes: "Type: Version, module Builtin-X509", "Path: tbsCertificate.version", "Named
// values: v3(2)", "Missing: serialNumber", "Absent: critical BOOLEAN DEFAULT FALSE", and
// for an element the type does not place what was expected or where names stop. Empty
// without names.
std::string InfoLines(const TResultSchemaNames* names, const TResultTree& tree, int32_t node);
// The status bar's "names stop at octet 812"; empty when every element is named.
QString NamesStopText(const TResultSchemaNames* names);

// The rows without octets under a node's element: first its missing mandatory components
// ("serialNumber: missing"), then its absent DEFAULTs ("critical BOOLEAN DEFAULT FALSE,
// absent"), at most MaxAbsentRows.
constexpr int MaxAbsentRows = 255;
int AbsentRowCount(const TResultSchemaNames* names, const TResultTree& tree, int32_t node);
// The text of one of them; isDefault tells an absent DEFAULT from a missing component.
QString AbsentRowText(const TResultSchemaNames* names, const TResultTree& tree, int32_t node,
                      int slot, bool& isDefault);

// The names of a node's element (its first octet and row depth); Found false without.
TSchemaElementNames NamesOf(const TResultSchemaNames* names, const TResultTree& tree, int32_t node);

} // namespace ResultSchemaCells
