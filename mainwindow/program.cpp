#include "program.h"

#include "OpenSslOidNames.h"
#include "appconfig.h"
#include "appfolders.h"
#include "appguard.h"
#include "frm_about.h"
#include "frm_license.h"
#include "frm_text.h"
#include "mainset.h"
#include "qdv_main.h"
#include "usermodules.h"

#include <QIcon>
#include <QStringList>
#include <QTimer>

namespace {

// The user's modules named in the configuration, read while the windows come up; a result
// decoded before they are linked is named anew when they are.
void LoadModulesOfSettings() {
    UserModules().SetAutoPick(AppSettings.AutoPick);
    std::vector<std::string> files;
    for (const QString& file : AppSettings.ModuleFiles)
        files.push_back(file.toStdString());
    if (!files.empty()) UserModules().Load(std::move(files));
}

} // namespace

int RunDecoderProgram(int argc, char* argv[],
                      const std::function<void(const TProgramWindows&)>& started) {
    InitFolders();
    // Object identifiers are named from OpenSSL's table in every window.
    Asn1Ber::InstallOpenSslOidNames();

    TGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ASN.1 BER Decoder"));
    QApplication::setWindowIcon(QIcon(ProgramLogo(48)));

    // The windows in their order; all but the main window stay hidden until needed.
    TQDV_MainForm mainForm;
    LoadModulesOfSettings();
    TLicense_Form licenseForm;
    TAbout_Form aboutForm(&licenseForm);
    TMainSetting_Form settingsForm;
    Text_Form();
    settingsForm.SetUpdater(mainForm.GetUpdater());
    mainForm.SetShellWindows(&aboutForm, &settingsForm);

    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) mainForm.SetStartupFile(arguments.at(1));

    mainForm.show();
    if (started) {
        const TProgramWindows windows{&mainForm, &licenseForm, &aboutForm, &settingsForm};
        QTimer::singleShot(0, &mainForm, [&started, windows] { started(windows); });
    }
    return app.exec();
}
