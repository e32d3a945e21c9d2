// The result tree's Parameter, Field and Type columns while a type names the elements. At
// the window's default width the designed Parameter (405) with room for names would push
// Pos, Len, Value and Description past the right edge; so Field and Type take the width of
// their texts on screen, capped, and Parameter what the viewport leaves beside room for the
// stretching column, at most its designed width. A width the user drags is never refitted.
#include "ResultTreeView.h"

#include "ResultModel.h"
#include "ResultSchemaCells.h"

#include <QHeaderView>

#include <algorithm>
#include <utility>

namespace {

constexpr int ParameterLeast = 240;
constexpr int FieldMost = 140;
constexpr int TypeMost = 170;
constexpr int StretchRoom = 60; // left to Description (or Value) when Parameter narrows

} // namespace

void TResultTreeView::WatchNameColumns() {
    connect(Model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { WidenNameColumns(first, last); });
    connect(Model, &QAbstractItemModel::modelReset, this,
            [this] { WidenNameColumns(0, Model->rowCount() - 1); });
}

void TResultTreeView::resizeEvent(QResizeEvent* event) {
    TFlatTreeView::resizeEvent(event);
    FitParameterColumn();
}

// Field and Type fit the rows from the top of the viewport, however wide they were.
void TResultTreeView::FitNameColumns() {
    if (!Model) return;
    const int top = TopRow();
    const int end = top + FlatTreeGeometry::FittedRows;
    for (const auto& [column, most] :
         {std::pair{int(ColField), FieldMost}, {int(ColType), TypeMost}})
        if (!UserSized(column))
            header()->resizeSection(column, std::min(WidestText(column, top, end), most));
}

// Rows that come on screen (a row expanded, the whole tree expanded) may widen the two
// columns, up to their caps; Parameter then gives way.
void TResultTreeView::WidenNameColumns(int first, int last) {
    if (!Model || !SchemaActive) return;
    const int top = TopRow();
    const int begin = std::max(first, top);
    const int end = std::min({last + 1, Model->rowCount(), top + FlatTreeGeometry::FittedRows});
    if (begin >= end) return;
    for (const auto& [column, most] :
         {std::pair{int(ColField), FieldMost}, {int(ColType), TypeMost}}) {
        const int width = std::min(WidestText(column, begin, end), most);
        if (!UserSized(column) && header()->sectionSize(column) < width)
            header()->resizeSection(column, width);
    }
    FitParameterColumn();
}

void TResultTreeView::FitParameterColumn() {
    if (UserSized(ColParameter)) return;
    header()->resizeSection(ColParameter, SchemaActive ? NamedParameterWidth() : ParameterWidth);
}

int TResultTreeView::NamedParameterWidth() const {
    const QHeaderView* header = this->header();
    int others = 0;
    for (int column = 0; column < header->count(); ++column)
        if (column != ColParameter && !header->isSectionHidden(column) &&
            header->sectionResizeMode(column) != QHeaderView::Stretch)
            others += header->sectionSize(column);
    return std::clamp(viewport()->width() - others - StretchRoom, ParameterLeast, ParameterWidth);
}
