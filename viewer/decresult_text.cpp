// The result window's text dump: the focused element copied as text, and the listing of the
// whole PDU for the text window. Both follow the tree in opening BER inside contents.
#include "decresult.h"

#include "ResultModel.h"
#include "ResultStatusBar.h"
#include "ResultTextDump.h"
#include "ResultTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QShortcut>

#include <memory>

// The key belongs to the tree: in the find bar or a pane Ctrl+Shift+C is left to them.
void TDecoderResult_Form::BuildTextCommands() {
    auto* copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), VST);
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, &TDecoderResult_Form::CopyElementAsText);
}

// A window whose result came without the PDU (a result file opened on its own) has no
// octets to list: the clipboard keeps what it holds and the status bar says why.
void TDecoderResult_Form::CopyElementAsText() {
    const int32_t node = Model->NodeAt(FocusedRow());
    if (node < 0) return;
    if (InputHex_.empty()) {
        Result_StatusBar->SetPanelText(6, QStringLiteral("No PDU octets to copy as text"));
        return;
    }
    const TDumpLabels labels = SchemaNames.DumpLabels();
    const std::string text = ElementDumpText(InputHex_.View(), DumpRangeOf(ResultTree, node),
                                             ResultTree.Options().Encapsulated, &labels);
    QApplication::clipboard()->setText(QString::fromStdString(text));
    Result_StatusBar->SetPanelText(6, QStringLiteral("Element copied as text"));
}

// The listing holds its own share of the PDU and the names of the type picked now: the text
// window outlives this window.
std::function<QString()> TDecoderResult_Form::ListingMaker() const {
    if (InputHex_.empty()) return {};
    auto labels = std::make_shared<const TDumpLabels>(SchemaNames.DumpLabels());
    return [hex = InputHex_, encapsulated = ResultTree.Options().Encapsulated, labels] {
        return QString::fromStdString(PduDumpText(hex.View(), encapsulated, false, labels.get()));
    };
}
