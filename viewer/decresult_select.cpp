// The result window's selection: the focused row shown in the panes and coloured in the hex
// grid, an octet chosen in the grid selecting its element, the find bar's choice, decoding
// inside contents switched, and the row menu.
#include "decresult.h"

#include "CompareWithMenu.h"
#include "ElementPanes.h"
#include "ResultFind.h"
#include "ResultModel.h"
#include "ResultPanes.h"
#include "ResultRowMenu.h"
#include "ResultTreeView.h"
#include "fr_HexGrid.h"
#include "messages.h"

namespace {

// The lines the information pane shows above a row's description: what its element claims
// past the end of the PDU, how it stands to encapsulated BER, and the names a type gives it.
std::string PaneNote(const TResultTree& tree, int32_t node, const TResultSchemaNames* names) {
    const std::string claim = ElementOctets::ClaimText(tree.ClaimOf(node));
    const std::string encapsulation = tree.EncapsulationNote(node);
    std::string note = claim.empty() || encapsulation.empty() ? claim + encapsulation
                                                              : claim + "\n" + encapsulation;
    const std::string schema = ResultSchemaCells::InfoLines(names, tree, node);
    return note.empty() && !schema.empty() ? schema.substr(1) : note + schema;
}

} // namespace

// ---------------------------------------------------------------- selection

int TDecoderResult_Form::FocusedRow() const {
    return Model->FocusedRow();
}

pugi::xml_node TDecoderResult_Form::FocusedElement() const {
    const int32_t node = Model->NodeAt(FocusedRow());
    return node >= 0 ? ResultTree.Row(node).Element : pugi::xml_node();
}

TElementRecord TDecoderResult_Form::FocusedRecord() const {
    const int32_t node = Model->NodeAt(FocusedRow());
    return node >= 0 ? ResultTree.Record(node) : TElementRecord();
}

void TDecoderResult_Form::VSTClick() {
    InTreeClick = true;
    const int row = FocusedRow();
    if (row >= 0) {
        ShowSelection(row);
        VST->FocusRow(row);
        if (Model->NodeAt(row) >= 0) SelectedNo = ResultTree.Row(Model->NodeAt(row)).No;
    }
    if (VST->isVisible()) VST->setFocus();
    InTreeClick = false;
    RefreshStatusCounts();
}

void TDecoderResult_Form::ShowSelection(int row) {
    const int32_t node = Model->NodeAt(row);
    if (node >= 0) {
        Text_Panel->ShowRecord(ResultTree.Record(node),
                               PaneNote(ResultTree, node, Model->SchemaNames()),
                               ResultTree.PaneReading(node));
        ClearMarkedRange();
        const TByteSelection h = ResultTree.HighlightOfNode(node);
        SendHighlight(h.Start, true, static_cast<uint32_t>(h.Flags),
                      static_cast<uint32_t>(h.SecondLen), static_cast<uint32_t>(h.TotalLen));
    } else if (Model->IsAbsentRow(row)) {
        // A component without octets: the panes say what it is; the grid keeps its colours.
        Text_Panel->ShowRecord(TElementRecord(),
                               Model->index(row, ColParameter).data().toString().toStdString());
    }
    Result_StatusBarDrawPanel();
}

// A range marked with right clicks would go on being copied while Len shows
// the element selected now, so selecting a row drops it.
void TDecoderResult_Form::ClearMarkedRange() {
    HexGrid_Frame->ClearRangeShown();
}

// The lengths go to the grid as full 32-bit numbers, so elements of 65,536
// octets and more are coloured whole.
void TDecoderResult_Form::SendHighlight(int64_t start, bool moveCursor, uint32_t flags,
                                        uint32_t secondLen, uint32_t totalLen) {
    HexGrid_Frame->HighlightElement({start, static_cast<uint16_t>(flags), secondLen, totalLen},
                                    moveCursor);
    // The cursor move shows only the first octet; show as much of the element as fits.
    if (moveCursor) HexGrid_Frame->ShowRange(start, totalLen);
}

void TDecoderResult_Form::GridOctetChosen(qint64 offset) {
    if (InTreeClick) {
        InTreeClick = false;
        return;
    }
    GridClickPending = true;
    SelectElementAtByte(static_cast<uint32_t>(offset));
}

void TDecoderResult_Form::AnswerGridSegments() {
    const TElementRecord record = FocusedRecord();
    HexGrid_Frame->SetSegmentsShown(record.Element() && record.HasLenPos());
}

void TDecoderResult_Form::SelectElementAtByte(uint32_t offset) {
    if (!GridClickPending) return;
    GridClickPending = false;
    const TResultModel::TByteHit hit = Model->SelectElementAtByte(offset);
    const TByteSelection& found = hit.Selection;
    if (!found.Found) return;
    // The number of the top-level row that holds the element, which every row
    // below it carries; the walk's own number may be that of the row after it.
    SelectedNo = found.PanesRow >= 0 ? ResultTree.Row(found.PanesRow).No : found.SelectedNo;
    if (hit.Row >= 0) {
        VST->FocusRow(hit.Row);
        VST->CentreRow(hit.Row);
    } else {
        VST->FocusRow(-1);
    }
    if (found.PanesRow >= 0)
        Text_Panel->ShowRecord(ResultTree.Record(found.PanesRow),
                               PaneNote(ResultTree, found.PanesRow, Model->SchemaNames()),
                               ResultTree.PaneReading(found.PanesRow));
    SendHighlight(found.Start, false, static_cast<uint32_t>(found.Flags),
                  static_cast<uint32_t>(found.SecondLen), static_cast<uint32_t>(found.TotalLen));
    RefreshStatusCounts();
}

void TDecoderResult_Form::SelectElement(pugi::xml_node element) {
    const int32_t node = ResultFind::NodeOfElement(ResultTree, element);
    if (node < 0) return;
    const int row = Model->RevealNode(node);
    if (row < 0) return;
    VST->FocusRow(row);
    VST->CentreRow(row);
    VSTClick();
}

void TDecoderResult_Form::SetDecodeEncapsulated(bool on) {
    TreeOptions.Encapsulated = on;
    VST->SetDecodeEncapsulated(on);
    if (!DocumentLoaded || ResultTree.Options().Encapsulated == on) return;
    // The element to select again: the focused one, or the element whose
    // content holds it, as its row goes with the rows of that content.
    int32_t node = Model->NodeAt(FocusedRow());
    while (node >= 0 && ResultTree.Row(node).Encapsulated)
        node = ResultTree.Row(node).Parent;
    const pugi::xml_node element = node >= 0 ? ResultTree.Row(node).Element : pugi::xml_node();
    BeginBusy();
    Model->SetTree(nullptr);
    const TLoadStatus status = ResultTree.RebuildRows(TreeOptions);
    Model->SetTree(&ResultTree);
    Model->ExpandAll();
    EndBusy();
    if (status != TLoadStatus::Ok)
        ShowError(QStringLiteral("Decoder Result could not be loaded !"), this);
    if (element)
        SelectElement(element);
    else
        FocusFirstRow();
}

// The new window's title names the element by its first octet and this window
// by its number, which stay the same while both windows are open.
void TDecoderResult_Form::AskToDecodeContents(const QString& hexDigits) {
    const int32_t node = Model->NodeAt(FocusedRow());
    const QString source =
        node >= 0 ? QStringLiteral("contents of the element at octet %1 in Result (%2)")
                        .arg(ResultTree.Row(node).BytePos)
                        .arg(ResultWindowIndex + 1)
                  : QStringLiteral("contents from Result (%1)").arg(ResultWindowIndex + 1);
    emit DecodeContentsAsked(hexDigits, source);
}

void TDecoderResult_Form::ShowRowMenuAt(const QPoint& point) {
    const int row = VST->indexAt(point).row();
    if (row < 0 || Model->NodeAt(row) < 0) return;
    VST->FocusRow(row);
    VSTClick();
    RowMenu->SetTargetRecord(FocusedRecord(), &HexGrid_Frame->Hex().Text(),
                             Text_Panel->ValueMode());
    RowMenu->SetDumpEncapsulated(ResultTree.Options().Encapsulated);
    RowMenu->SetTargetPath(QString::fromStdString(
        ResultSchemaCells::NamesOf(Model->SchemaNames(), ResultTree, Model->NodeAt(row)).Path));
    RowMenu->popup(VST->viewport()->mapToGlobal(point));
}
