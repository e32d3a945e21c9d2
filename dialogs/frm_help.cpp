#include "frm_help.h"

#include "messages.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>

QString HelpAnchor(int context) {
    return QStringLiteral("context-%1").arg(context);
}

THelp_Form::THelp_Form(const QString& helpFile, QWidget* parent)
    : QWidget(parent, Qt::Window), HelpFile(helpFile) {
    setWindowTitle(QStringLiteral("ASN.1 BER Decoder Help"));
    resize(760, 620);
    Help_Browser = new QTextBrowser;
    Help_Browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Help_Browser);
}

bool THelp_Form::ShowContext(int context, QWidget* parent) {
    if (!QFileInfo(HelpFile).isFile()) {
        ShowError(QStringLiteral("Helpfile not found !"), parent);
        return false;
    }
    const QString anchor = HelpAnchor(context);
    if (!LoadHelpFile() || !HasAnchor(anchor)) {
        ShowError(QStringLiteral("Help not available !"), parent);
        return false;
    }
    if (!Placed) {
        Placed = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    JoinModalWindow();
    show();
    raise();
    activateWindow();
    Help_Browser->scrollToAnchor(anchor);
    return true;
}

// A modal window (the settings dialog) blocks every window but its own; help
// asked for while one is open becomes one of its windows, so that it can be
// read and scrolled before the dialog closes. Otherwise it stands alone.
void THelp_Form::JoinModalWindow() {
    winId();
    const QWidget* modal = QApplication::activeModalWidget();
    windowHandle()->setTransientParent(modal ? modal->windowHandle() : nullptr);
}

// The file is read again at every request, so an edited or replaced help file
// shows without a restart.
bool THelp_Form::LoadHelpFile() {
    QFile file(HelpFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString html = QString::fromUtf8(file.readAll());
    if (html.isEmpty()) return false;
    Help_Browser->document()->setBaseUrl(
        QUrl::fromLocalFile(QFileInfo(HelpFile).absoluteFilePath()));
    Help_Browser->setHtml(html);
    return true;
}

bool THelp_Form::HasAnchor(const QString& anchor) const {
    const QTextDocument* document = Help_Browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor)) return true;
    }
    return false;
}
