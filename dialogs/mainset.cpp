/*
 * Lets the user edit the program's settings on two tabs, general options and ASN.1 modules, and
 * fits long folder paths into a narrow label. Each showing fills the widgets from AppSettings
 * through FormShow. OK checks the PDU size first and then writes the widgets back, with
 * TakeOverModules passing the module list on to UserModules; Cancel leaves those settings as they
 * were. The result folder is different: it goes into AppSettings as soon as it is chosen. The
 * shortening itself needs only a measuring function; ShortenPath supplies one from a font.
 */
#include "mainset.h"

#include "appconfig.h"
#include "cl_appdownloader.h"
#include "fr_modules.h"
#include "helpcontext.h"
#include "messages.h"
#include "monitors.h"
#include "usermodules.h"

#include "GenRout.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int DialogWidth = 443;
constexpr int DialogHeight = 300;
// The widest text the folder label gets, in pixels; the label itself is made 8 wider for its frame
// and margins.
constexpr int PathWidth = 380;
const QMargins GroupMargins(8, 2, 8, 4);

QString ChooseFolderDialog(QWidget* parent, const QString& title) {
    return QFileDialog::getExistingDirectory(parent, title, QString());
}

// Gives the folder native separators and a closing one unless it has one: on Windows "C:/out"
// becomes "C:\out\" and "C:/" becomes "C:\". An empty folder stays empty, as a lone separator
// would name the root.
QString WithSeparator(const QString& folder) {
    const QString native = QDir::toNativeSeparators(folder);
    if (native.isEmpty() || native.endsWith(QDir::separator())) return native;
    return native + QDir::separator();
}

} // namespace

namespace {

// The candidate that keeps parts (cut, end) after "first/...".
QString KeepTail(const QStringList& parts, qsizetype cut, QChar sep) {
    // With the parts "C:", "a", "b", "c" and cut 1 this gives "C:\...\b\c".
    QStringList shortened{parts.first(), QStringLiteral("...")};
    shortened += parts.mid(cut + 1);
    return shortened.join(sep);
}

} // namespace

// Each part is measured once and the widths of the tails are summed from the right, so the
// cost is linear in the path's length: measuring every candidate whole would be quadratic.
// Summed widths can differ from the measured text by kerning, so the chosen candidate is
// measured, and a few shorter ones after it if need be.
QString ShortenPathBy(const QString& path, const TTextWidth& measure, int width) {
    if (measure(path) <= width) return path;
    // One backslash anywhere makes it the separator, so a path that mixes both kinds is split at
    // its backslashes only.
    const QChar sep = path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    const QStringList parts = path.split(sep);
    // parts[0] is the root ("" or a drive); the folder's own name is the last
    // non-empty part. Inner parts [1, cut] give way to one "...".
    const qsizetype last = path.endsWith(sep) ? parts.size() - 2 : parts.size() - 1;
    // Without an inner part there is nothing to drop: "C:\out\" splits into "C:", "out" and "", so
    // last is 1 and the path goes back whole.
    if (last < 2) return path;
    const int sepWidth = measure(QString(sep));
    const int headWidth = measure(parts.first() + sep + QStringLiteral("..."));
    // tail[k]: the summed width of sep + parts[j] for every j >= k.
    std::vector<qint64> tail(size_t(parts.size()) + 1, 0);
    // The extra slot past the last part stays 0, so the sum starts there without a special case.
    for (qsizetype k = parts.size() - 1; k >= 1; --k)
        tail[size_t(k)] = tail[size_t(k + 1)] + sepWidth + measure(parts[k]);
    // Finds the smallest cut whose summed width fits. With every character 1 wide and width 12,
    // "C:\aa\bb\cc\dd" (14) has headWidth 6, tail[2] 9 and tail[3] 6: cut 1 gives 15, cut 2 gives
    // 12 and is taken, for "C:\...\cc\dd".
    qsizetype cut = 1;
    while (cut < last - 1 && headWidth + tail[size_t(cut + 1)] > width)
        ++cut;
    constexpr int MeasuredCandidates = 4;
    for (int tries = 0; cut < last && tries < MeasuredCandidates; ++cut, ++tries) {
        QString text = KeepTail(parts, cut, sep);
        // The candidate that keeps only the last folder is returned even when too wide, since no
        // shorter one exists.
        if (cut == last - 1 || measure(text) <= width) return text;
    }
    // Reached when four measured candidates were all too wide. The shortest form is taken without
    // trying those between, which bounds how many whole texts are measured.
    return KeepTail(parts, last - 1, sep);
}

QString ShortenPath(const QString& path, const QFontMetrics& metrics, int width) {
    const QString text = ShortenPathBy(
        path, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); }, width);
    // The shortest form can still be too wide, for example with one very long folder name, so the
    // text itself is then cut in the middle.
    if (metrics.horizontalAdvance(text) <= width) return text;
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

TMainSetting_Form::TMainSetting_Form(QWidget* parent)
    : QDialog(parent), ChooseFolder(ChooseFolderDialog) {
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedWidth(DialogWidth);

    // The widgets here and in the Create methods are mostly made without a parent. The layouts and
    // the tab widget adopt them when they are added, so they are deleted with the dialog.
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(6, 4, 6, 4);
    pageLayout->setSpacing(2);
    pageLayout->addWidget(CreatePathGroup());
    pageLayout->addWidget(CreateOptionsGroup());
    pageLayout->addWidget(CreateUpdateGroup());
    pageLayout->addStretch();

    Main_PageControl = new QTabWidget;
    Main_PageControl->addTab(page, QStringLiteral("Main"));
    Modules_Frame = new TModules_Frame;
    Main_PageControl->addTab(Modules_Frame, QStringLiteral("ASN.1 Modules"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(Main_PageControl, 1);
    layout->addWidget(CreateButtonPanel());
}

QWidget* TMainSetting_Form::CreatePathGroup() {
    auto* group = new QGroupBox(QStringLiteral("Path Settings"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(GroupMargins);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("Decoder Result")));

    ResultDir_Label = new QLabel;
    ResultDir_Label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A label does not paint its own background by default; without this the cream Window colour
    // set below would not show.
    ResultDir_Label->setAutoFillBackground(true);
    QPalette cream = ResultDir_Label->palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    cream.setColor(QPalette::WindowText, Qt::black);
    ResultDir_Label->setPalette(cream);
    ResultDir_Label->setFixedWidth(PathWidth + 8);
    ResultDir_Label->setContentsMargins(2, 1, 2, 1);

    ResultDir_Button = new QToolButton;
    ResultDir_Button->setText(QStringLiteral("..."));
    ResultDir_Button->setToolTip(QStringLiteral("Select the folder for Decoder Results"));
    connect(ResultDir_Button, &QToolButton::clicked, this,
            &TMainSetting_Form::ResultDir_ButtonClick);

    auto* row = new QHBoxLayout;
    row->addWidget(ResultDir_Label);
    row->addWidget(ResultDir_Button);
    row->addStretch();
    layout->addLayout(row);
    return group;
}

QWidget* TMainSetting_Form::CreateOptionsGroup() {
    auto* group = new QGroupBox(QStringLiteral("Options"));
    auto* layout = new QGridLayout(group);
    layout->setContentsMargins(GroupMargins);
    layout->setVerticalSpacing(2);
    NewResultWnd_CB = new QCheckBox(QStringLiteral("New Result Window"));
    DelTemp_CB = new QCheckBox(QStringLiteral("Delete Temp Dir"));
    MaxPDU_Edit = new QLineEdit;
    MaxPDU_Edit->setFixedWidth(90);
    MaxPDU_Edit->setAlignment(Qt::AlignRight);
    // textChanged also fires for text set by the program, so the value that FormShow puts in
    // passes the same check as typed text.
    connect(MaxPDU_Edit, &QLineEdit::textChanged, this, &TMainSetting_Form::MaxPDU_EditChange);

    auto* size = new QHBoxLayout;
    size->addWidget(MaxPDU_Edit);
    size->addWidget(new QLabel(QStringLiteral("Bytes")));
    size->addStretch();

    layout->addWidget(NewResultWnd_CB, 0, 0);
    layout->addWidget(DelTemp_CB, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Max. PDU size")), 0, 1);
    layout->addLayout(size, 1, 1);
    layout->setColumnStretch(1, 1);
    return group;
}

QWidget* TMainSetting_Form::CreateUpdateGroup() {
    auto* group = new QGroupBox(QStringLiteral("Update"));
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(GroupMargins);
    AutoUpdate_CB = new QCheckBox(QStringLiteral("Check for Update"));
    CheckUpdate_Button = new QPushButton(QStringLiteral("Check for Update"));
    // Push buttons in a dialog are auto-default, so Enter would press this one while it has the
    // focus. With it off here and on Cancel and Help, Enter stays with OK.
    CheckUpdate_Button->setAutoDefault(false);
    connect(CheckUpdate_Button, &QPushButton::clicked, this,
            &TMainSetting_Form::CheckUpdate_ButtonClick);
    layout->addWidget(AutoUpdate_CB);
    layout->addStretch();
    layout->addWidget(CheckUpdate_Button);
    return group;
}

QWidget* TMainSetting_Form::CreateButtonPanel() {
    auto* panel = new QWidget;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    OK_Button = new QPushButton(QStringLiteral("OK"));
    OK_Button->setDefault(true);
    Cancel_Button = new QPushButton(QStringLiteral("Cancel"));
    Cancel_Button->setAutoDefault(false);
    Help_Button = new QPushButton(QStringLiteral("Help"));
    Help_Button->setAutoDefault(false);
    connect(OK_Button, &QPushButton::clicked, this, &TMainSetting_Form::OK_ButtonClick);
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::reject);
    connect(Help_Button, &QPushButton::clicked, this, &TMainSetting_Form::ShowHelp);
    layout->addStretch();
    layout->addWidget(OK_Button);
    layout->addWidget(Cancel_Button);
    layout->addWidget(Help_Button);
    return panel;
}

void TMainSetting_Form::showEvent(QShowEvent* event) {
    // The fields are filled before the base class handles the event, and anew at each showing, so
    // edits dropped by Cancel do not come back.
    FormShow();
    QDialog::showEvent(event);
}

// The window's help request (F1, the title bar's help button) shows the
// dialog's help context instead of Qt's "What's This" mode.
bool TMainSetting_Form::event(QEvent* event) {
    if (event->type() == QEvent::EnterWhatsThisMode || event->type() == QEvent::WhatsThis) {
        ShowHelp();
        return true;
    }
    // The type is tested before the cast, as only a key event may be read as QKeyEvent. The key
    // gets here when the focused widget has left it unhandled.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        ShowHelp();
        return true;
    }
    return QDialog::event(event);
}

void TMainSetting_Form::FormShow() {
    setFixedHeight(DialogHeight);
    Main_PageControl->setCurrentIndex(0);
    NewResultWnd_CB->setChecked(AppSettings.NewResultWnd);
    DelTemp_CB->setChecked(AppSettings.DelTemp);
    AutoUpdate_CB->setChecked(AppSettings.AutoUpdate);
    ShowResultDir();
    MaxPDU_Edit->setText(QString::number(AppSettings.MaxPDULength));
    Modules_Frame->Fill(AppSettings.ModuleFiles, AppSettings.AutoPick);
}

// The page of modules has a help section of its own.
void TMainSetting_Form::ShowHelp() {
    const bool modules = Main_PageControl->currentWidget() == Modules_Frame;
    ShowHelpContext(modules ? HelpContextModules : HelpContextSettings, this);
}

void TMainSetting_Form::ShowResultDir() {
    const QFontMetrics metrics(ResultDir_Label->font());
    ResultDir_Label->setText(ShortenPath(AppSettings.ResultDir, metrics, PathWidth));
    // The label may hold a shortened path, so the tooltip carries the full one.
    ResultDir_Label->setToolTip(AppSettings.ResultDir);
}

// A cancelled choice keeps the folder that was set.
void TMainSetting_Form::ResultDir_ButtonClick() {
    const QString folder =
        ChooseFolder(this, QStringLiteral("Select the folder for Decoder Results"));
    // The folder is stored with its closing separator, and in full; only the label's text is
    // shortened.
    if (!folder.isEmpty()) AppSettings.ResultDir = WithSeparator(folder);
    ShowResultDir();
}

void TMainSetting_Form::MaxPDU_EditChange(const QString& text) {
    // A refused text is replaced as a whole by 1000, not put back to what stood there before. The
    // setText call emits textChanged again, so this method is entered a second time for the new
    // text.
    if (!GenRout::IsIntegerString(text.toStdString())) MaxPDU_Edit->setText(QStringLiteral("1000"));
}

// A size that is an integer text but no 32-bit number ("-", too many digits)
// is refused before anything is taken over, and the dialog stays open.
void TMainSetting_Form::OK_ButtonClick() {
    bool ok = false;
    // toInt reports failure for a number out of range as well: 2147483647 passes and 2147483648
    // does not. Negative numbers are accepted.
    const qint32 maxPduLength = MaxPDU_Edit->text().toInt(&ok);
    if (!ok) {
        ShowError(QStringLiteral("Max. PDU size must be a whole number from -2147483648 to "
                                 "2147483647 !"),
                  this);
        MaxPDU_Edit->setFocus();
        MaxPDU_Edit->selectAll();
        return;
    }
    AppSettings.NewResultWnd = NewResultWnd_CB->isChecked();
    AppSettings.DelTemp = DelTemp_CB->isChecked();
    AppSettings.MaxPDULength = maxPduLength;
    AppSettings.AutoUpdate = AutoUpdate_CB->isChecked();
    // Must come before accept(), so that AppSettings is complete when the caller learns of the OK
    // and saves it.
    TakeOverModules();
    accept();
}

// The files are loaded when the list changed, and again when their last load had errors: the
// user may have corrected a file since.
void TMainSetting_Form::TakeOverModules() {
    const QStringList files = Modules_Frame->Files();
    const std::vector<Asn1Schema::Diagnostic>& errors = UserModules().Errors();
    // Warnings alone do not count, so an unchanged list that gave only warnings is not read again.
    const bool hadErrors = std::any_of(errors.begin(), errors.end(), [](const auto& d) {
        return d.Level == Asn1Schema::Severity::Error;
    });
    // Decided before the next line overwrites the old list; afterwards the two would always be
    // equal. The comparison minds the order, so the same files in another order are loaded again.
    const bool reload = files != AppSettings.ModuleFiles || hadErrors;
    AppSettings.ModuleFiles = files;
    AppSettings.AutoPick = Modules_Frame->AutoPick();
    // Done even when nothing is reloaded, as the automatic pick can change on its own. SetAutoPick
    // tells the windows only when the value differs.
    UserModules().SetAutoPick(AppSettings.AutoPick);
    if (!reload) return;
    std::vector<std::string> paths;
    for (const QString& file : files)
        paths.push_back(file.toStdString());
    // With files in the list this returns at once and they are read on another thread, so the
    // dialog can close before the new schema is ready. An empty list brings back the built-in
    // modules before the call returns.
    UserModules().Load(std::move(paths));
}

void TMainSetting_Form::CheckUpdate_ButtonClick() {
    if (!Updater) return;
    Updater->SetAppVerHint(true);
    // For a window x() and y() are its position on the screen, so the monitor is looked up by the
    // dialog's top left corner.
    Updater->CheckForUpdate(MonitorIndexAt(x(), y()));
}
