#include "ResultSchemaCells.h"

namespace {

using Asn1Schema::MatchStatus;

TSchemaElementNames CellNames(const TResultSchemaNames* names, const TResultTree& tree,
                              int32_t node) {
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
    if (n.Found && n.Status != MatchStatus::Matched && n.Status != MatchStatus::None)
        return Unexpected;
    return {};
}

} // namespace ResultSchemaCells
