/*
 * Turns the names a picked type gives a tree node into cell texts, a colour, extra rows and lines
 * for the information pane. The functions for a node look its element up by first octet and row
 * depth and format the answer; nothing is kept between calls. Cells and their colour go through
 * CellNames, the information lines and the texts of the rows without octets through NamesOf. Null
 * or inactive names, or a node outside the tree, lead to an empty answer, so a caller can ask
 * without checking first.
 */
#include "ResultSchemaCells.h"

#include <algorithm>

namespace {

using Asn1Schema::MatchStatus;

TSchemaElementNames CellNames(const TResultSchemaNames* names, const TResultTree& tree,
                              int32_t node) {
    // Stands before tree.Row so that only a node the tree holds is looked up; names may be null
    // here.
    if (names == nullptr || !names->Active() || node < 0 || node >= tree.RowCount()) return {};
    const TResultNodeData& row = tree.Row(node);
    return names->CellNamesAt(row.BytePos, row.Depth);
}

QString StatusText(MatchStatus status) {
    switch (status) {
    case MatchStatus::Unexpected:
        return QStringLiteral("unexpected");
    case MatchStatus::Extension:
        return QStringLiteral("extension");
    case MatchStatus::OpenTypeUnknown:
        return QStringLiteral("open type unknown");
    case MatchStatus::Stopped:
        return QStringLiteral("stopped");
    // Matched and None end here with the rest: they have no wording of their own, and the cell
    // then stays without a status.
    default:
        return {};
    }
}

} // namespace

namespace ResultSchemaCells {

QString HeaderText(int column) {
    if (column == ColField) return QStringLiteral("Field");
    if (column == ColType) return QStringLiteral("Type");
    return {};
}

TSchemaElementNames NamesOf(const TResultSchemaNames* names, const TResultTree& tree,
                            int32_t node) {
    if (names == nullptr || !names->Active() || node < 0 || node >= tree.RowCount()) return {};
    const TResultNodeData& row = tree.Row(node);
    return names->NamesAt(row.BytePos, row.Depth);
}

QString CellText(const TResultSchemaNames* names, const TResultTree& tree, int32_t node,
                 int column) {
    if (column != ColField && column != ColType) return {};
    const TSchemaElementNames n = CellNames(names, tree, node);
    if (!n.Found) return {};
    if (column == ColField) return QString::fromStdString(n.Field);
    QString text = QString::fromStdString(n.Type);
    // An element matched with universal names only (-1) says why instead.
    if (text.isEmpty()) text = StatusText(n.Status);
    // The values must stay the end of the text: the delegate gives a part its own colour only when
    // the cell's text ends with it.
    if (!n.Values.empty()) text += QLatin1Char(' ') + QString::fromStdString(n.Values);
    return text;
}

QString ValueNamesText(const TResultSchemaNames* names, const TResultTree& tree, int32_t node,
                       int column) {
    if (column != ColType) return {};
    const TSchemaElementNames n = CellNames(names, tree, node);
    return n.Found ? QString::fromStdString(n.Values) : QString();
}

QColor Foreground(const TResultSchemaNames* names, const TResultTree& tree, int32_t node) {
    const TSchemaElementNames n = CellNames(names, tree, node);
    // Extensions and the element where decoding stopped are coloured as well; just Matched and
    // None keep the column's colour.
    if (n.Found && n.Status != MatchStatus::Matched && n.Status != MatchStatus::None)
        return Unexpected;
    return {};
}

int AbsentRowCount(const TResultSchemaNames* names, const TResultTree& tree, int32_t node) {
    if (names == nullptr || !names->Active() || node < 0 || node >= tree.RowCount()) return 0;
    const TResultNodeData& row = tree.Row(node);
    int missing = 0, defaults = 0;
    names->AbsentCounts(row.BytePos, row.Depth, missing, defaults);
    // The cap falls on the defaults first, since AbsentRowText numbers the missing components
    // before them: 250 missing and 10 defaults make 255 rows, and the last 5 defaults get none.
    return std::min(missing + defaults, MaxAbsentRows);
}

QString AbsentRowText(const TResultSchemaNames* names, const TResultTree& tree, int32_t node,
                      int slot, bool& isDefault) {
    const TSchemaElementNames n = NamesOf(names, tree, node);
    // Slots count from 0 through the missing components and go on into the defaults. With 2
    // missing and 3 defaults, slot 1 is the second missing one and slot 3 gives d = 3 - 2 = 1, the
    // second default. A slot past both lists gives an empty text with isDefault true.
    isDefault = slot >= int(n.Missing.size());
    if (!isDefault)
        return QString::fromStdString(n.Missing[size_t(slot)]) + QStringLiteral(": missing");
    const size_t d = size_t(slot) - n.Missing.size();
    return d < n.Defaults.size()
               ? QString::fromStdString(n.Defaults[d]) + QStringLiteral(", absent")
               : QString();
}

std::string InfoLines(const TResultSchemaNames* names, const TResultTree& tree, int32_t node) {
    const TSchemaElementNames n = NamesOf(names, tree, node);
    // Found also vouches for the code below: NamesOf sets it only after checking names and node,
    // so names-> and tree.Row need no second check.
    if (!n.Found) return {};
    std::string lines;
    // The break goes before each line, not after it, so the result can be appended straight to a
    // text that has no break at its end.
    const auto line = [&lines](const std::string& text) { lines += "\n" + text; };
    if (!n.Type.empty()) line("Type: " + n.Type + (n.Module.empty() ? "" : ", module " + n.Module));
    if (!n.Path.empty()) line("Path: " + n.Path);
    if (!n.Values.empty()) line("Named values: " + n.Values);
    std::string missing;
    for (const std::string& name : n.Missing)
        missing += (missing.empty() ? "" : ", ") + name;
    if (!missing.empty()) line("Missing: " + missing);
    for (const std::string& absent : n.Defaults)
        line("Absent: " + absent);
    const TResultNodeData& row = tree.Row(node);
    switch (n.Status) {
    case MatchStatus::Unexpected: {
        const std::string expected = names->ExpectedAt(row.BytePos, row.Depth);
        line(expected.empty() ? "Unexpected here" : "Unexpected here; expected " + expected);
        break;
    }
    case MatchStatus::Extension:
        line("Extension: an element after the extension marker that the type does not know");
        break;
    case MatchStatus::OpenTypeUnknown:
        line("Open type: its identifier is not in the type's table");
        break;
    case MatchStatus::Stopped:
        // The octet comes from the names as a whole, not from this row, and is the same one
        // NamesStopText shows.
        line("Names stop at octet " + std::to_string(names->NamesStopAt()) +
             ": decoding stopped here");
        break;
    default:
        break;
    }
    return lines;
}

QString NamesStopText(const TResultSchemaNames* names) {
    // A negative offset means that the names did not stop anywhere, which gives an empty text.
    if (names == nullptr || !names->Active() || names->NamesStopAt() < 0) return {};
    return QStringLiteral("names stop at octet %1").arg(names->NamesStopAt());
}

} // namespace ResultSchemaCells
