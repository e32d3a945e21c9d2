// The result window's two lines of news: the stop line above the tree (where
// the decoding stopped and why; a click selects the last element read) and the
// counts of the status bar.
#include "decresult.h"

#include "Asn1Ber.h"
#include "ResultModel.h"
#include "ResultPanes.h"
#include "ResultStatusBar.h"
#include "ResultTreeView.h"
#include "fr_HexGrid.h"

#include <QPushButton>

void TDecoderResult_Form::BuildStopLine() {
    Stop_Line = new QPushButton(this);
    Stop_Line->setFlat(true);
    Stop_Line->setFixedHeight(20);
    Stop_Line->setCursor(Qt::PointingHandCursor);
    Stop_Line->setToolTip(QStringLiteral("Select the last element read"));
    const THexColor tail = HexGridColors::Tail;
    Stop_Line->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); color: rgb(0, 0, 128);"
                       " border: none; text-align: left; padding-left: 6px; font-weight: bold; }")
            .arg(tail.R)
            .arg(tail.G)
            .arg(tail.B));
    Stop_Line->hide();
    connect(Stop_Line, &QPushButton::clicked, this, &TDecoderResult_Form::Stop_LineClick);
}

void TDecoderResult_Form::ShowDecodingStop() {
    DecodingStop =
        LoadSucceeded ? ElementOctets::ReadDecodingStop(ResultTree.ResultDoc()) : TDecodingStop{};
    if (!DecodingStop.Stopped) {
        // Read to the end, yet the last top-level element may still claim
        // octets the PDU does not hold; there is no tail to colour then.
        HexGrid_Frame->SetTailStart(-1);
        const int32_t last = LoadSucceeded ? ResultTree.TopCount() - 1 : -1;
        const TElementClaim claim = last >= 0 ? ResultTree.ClaimOf(last) : TElementClaim{};
        if (!claim.PastEnd()) {
            Stop_Line->hide();
            return;
        }
        Stop_Line->setText(QString::fromStdString(
            ElementOctets::ClaimStopText(DecodingStop, ResultTree.ExtentOf(last).Start, claim)));
        Stop_Line->show();
        return;
    }
    Stop_Line->setText(QString::fromStdString(StopLineText()));
    Stop_Line->show();
    HexGrid_Frame->SetTailStart(DecodingStop.Analysed);
}

// "Decoding stopped at octet N of M", with the reason the engine gave for the
// input when it has one; the input is scanned again only when no decoding
// handed its stop over.
std::string TDecoderResult_Form::StopLineText() const {
    std::string text = ElementOctets::DecodingStopText(DecodingStop);
    const Asn1Ber::ScanStop stop = InputStop ? *InputStop : Asn1Ber::FindScanStop(InputHex_.View());
    if (stop.Stopped()) text += std::string(": ") + Asn1Ber::StopReasonText(stop.Reason);
    return text;
}

void TDecoderResult_Form::Stop_LineClick() {
    SelectLastElementRead();
    HexGrid_Frame->ScrollToByte(DecodingStop.Analysed);
}

void TDecoderResult_Form::SelectLastElementRead() {
    if (ResultTree.TopCount() == 0) return;
    int32_t node = ResultTree.TopCount() - 1;
    if (!Model->Expand(Model->RowOfNode(node))) return;
    // The rows of BER inside a content are no elements the scan read.
    for (int32_t count = ResultTree.ChildNodeCount(node);
         count > 0 && !ResultTree.Encapsulates(node); count = ResultTree.ChildNodeCount(node))
        node = ResultTree.ChildNode(node, count - 1);
    const int row = Model->RevealNode(node);
    if (row < 0) return;
    VST->FocusRow(row);
    VST->CentreRow(row);
    VSTClick();
}

// ---------------------------------------------------------------- status bar

void TDecoderResult_Form::RefreshStatusCounts() {
    if (DocumentLoaded) {
        RootCount = ResultTree.TopCount();
        const int32_t node = Model->NodeAt(FocusedRow());
        FocusedChildCount = node >= 0 ? ResultTree.Row(node).ChildCount : 0;
    }
    Result_StatusBarDrawPanel();
}

void TDecoderResult_Form::Result_StatusBarDrawPanel() {
    Result_StatusBar->SetPanelText(0, QStringLiteral("Msg"));
    Result_StatusBar->SetPanelText(
        1, QString::fromStdString(SelectionCountsText(DocumentLoaded, SelectedNo, VisibleTopCount,
                                                      RootCount, FocusedChildCount)));
    Result_StatusBar->SetPanelText(2, QStringLiteral("Result"));
    Result_StatusBar->SetPanelText(
        3, QString::fromStdString(FileSizeText(static_cast<int64_t>(ResultTree.FileSize()))));
    Result_StatusBar->SetPanelText(4, QStringLiteral("Mark"));
    // The hint of the last copy as text goes with the selection it was about; where names
    // stop stays.
    Result_StatusBar->SetPanelText(6, ResultSchemaCells::NamesStopText(Model->SchemaNames()));
    Result_StatusBar->SetRightText(
        DocumentLoaded ? QString::fromStdString(ResultDer::CountText(ResultTree.NonDerCount()))
                       : QString());
}
