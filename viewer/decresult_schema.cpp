// The result window's names from an ASN.1 type: the type picker on the top bar, the pick at
// load and after a change of the program's modules, and what a pick changes.
#include "decresult.h"

#include "ResultFindBar.h"
#include "ResultModel.h"
#include "ResultRowMenu.h"
#include "ResultTopBar.h"
#include "ResultTreeView.h"
#include "ResultTypePicker.h"
#include "usermodules.h"

void TDecoderResult_Form::BuildTypePicker() {
    TypePicker = new TResultTypePicker(Top_Panel);
    Top_Panel->SetTypePicker(TypePicker);
    TypePicker->SetChoices(SchemaNames);
    connect(TypePicker, &TResultTypePicker::TypeChosen, this, &TDecoderResult_Form::PickType);
    RowMenu->SetDumpLabels([this] { return SchemaNames.DumpLabels(); });
    // New modules or files: the candidates are ranked again and picked as at load.
    connect(&UserModules(), &TUserModules::Changed, this, [this] {
        if (DocumentLoaded) LoadSchemaNames();
    });
}

// The best candidate, as `asn1ber --schema auto` picks, when the program picks automatically
// and it fits well (AutoType), else None. A result file opened without its PDU has nothing
// to match. The names read the row tree's scan of the PDU, which its DER marks share.
void TDecoderResult_Form::LoadSchemaNames() {
    const TUserModules& modules = UserModules();
    SchemaNames.Load(
        modules.Schema(), modules.Files(),
        ResultTree.PduScan(TResultSchemaNames::KeepList(modules.Schema(), modules.Files())));
    SchemaNames.Pick(modules.AutoPick() ? SchemaNames.AutoType() : -1);
    ShowSchemaNames();
}

void TDecoderResult_Form::PickType(int type) {
    if (type == SchemaNames.Picked()) return;
    SchemaNames.Pick(type);
    ShowSchemaNames();
}

// The rows stay as they are (only their cells change), so the selection and the expanded
// rows are kept.
void TDecoderResult_Form::ShowSchemaNames() {
    Model->SetSchemaNames(SchemaNames.Active() ? &SchemaNames : nullptr);
    VST->SetSchemaActive(SchemaNames.Active());
    TypePicker->SetChoices(SchemaNames);
    Top_Panel->SetTypePicker(TypePicker);
    if (SchemaNames.Active()) {
        FindBar->SetExtraMatch([this](pugi::xml_node element, std::string_view needle) {
            const int64_t offset = ElementRecord::LeadingNumber(ElementRecord::PosTextOf(element));
            return SchemaNames.MatchesAt(offset, needle);
        });
    } else {
        FindBar->SetExtraMatch(nullptr);
    }
    if (FocusedRow() >= 0) ShowSelection(FocusedRow());
    Result_StatusBarDrawPanel();
}
