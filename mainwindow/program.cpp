#include "program.h"

#include "OpenSslOidNames.h"
#include "appfolders.h"
#include "appguard.h"
#include "frm_about.h"
#include "frm_license.h"
#include "frm_text.h"
#include "mainset.h"
#include "qdv_main.h"

#include <QIcon>
#include <QStringList>
#include <QTimer>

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
