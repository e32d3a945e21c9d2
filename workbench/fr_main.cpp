/*
 * Builds one gapless column of widgets in the constructor; Qt parenting makes the container their
 * owner, so nothing here is deleted by hand. The command object is handed on to the input frame
 * and not kept.
 */
#include "fr_main.h"

#include "fr_asn1.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Below this width the tool row's right-hand group would cover the left one.
constexpr int MinimumWidth = 600;

} // namespace

TMain_Frame::TMain_Frame(TMainCommands* commands, QWidget* parent) : QFrame(parent) {
    setMinimumWidth(MinimumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(2);
    layout->addWidget(Panel1);
    ASN1_Frame = new TASN1_Frame(commands, this);
    ASN1_Frame->setObjectName(QStringLiteral("ASN1_Frame"));
    // Stretch 1 gives this row the height the fixed rows leave: 400 pixels yield 400 - 2 - 4 =
    // 394, or 398 while the splitter is hidden.
    layout->addWidget(ASN1_Frame, 1);
    Main_Splitter = new QSplitter(Qt::Vertical, this);
    Main_Splitter->setObjectName(QStringLiteral("Main_Splitter"));
    Main_Splitter->setFixedHeight(4);
    layout->addWidget(Main_Splitter);
    connect(Main_Splitter, &QSplitter::splitterMoved, this, &TMain_Frame::Main_SplitterMoved);
}
