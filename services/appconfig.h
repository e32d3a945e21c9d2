// appconfig: AppSettings and the configuration file "qelvan.ini".
#pragma once

#include <QString>
#include <QStringList>

// One value per key of the configuration file; read directly by the windows.
struct TAppSettings {
    // "Main"
    QString ResultDir; // defaults to DefaultResultFolder when the key is missing
    bool NewResultWnd = true;
    bool DelTemp = true;
    QString PreProcPid = QStringLiteral("0");
    QString ProtocolPid = QStringLiteral("0");
    bool TreeInit = true;
    qint32 ProtocoSid = 0;
    // "DR_General"
    bool Pos = true;
    bool Len = true;
    bool No = true;
    bool Description = true;
    bool SaveInput = true;
    bool IniTree = true;
    qint32 IniThreshold = 500;
    bool SmallFont = false;
    bool Root = true;
    bool Images = true;
    // "DR_Input"
    bool InputFront = true;
    bool HexMode = false;
    bool ShowAscii = true;
    // "DR_Filter"
    bool IniFilter = false;
    QString FilterFile;
    bool OnlyFilemode = true;
    // "DR_Docking"
    bool IniInput = true;
    bool IniInfo = true;
    bool IniValue = true;
    bool IniDisp = true;
    // "ASN1"
    qint32 MaxPDULength = 2000;
    // "General"
    bool AutoUpdate = false;
    // "ASN1Modules": the user's module files ("Module1", "Module2", ...) as given, and whether
    // a loaded result gets its type picked automatically ("AutoPick"). The section is written
    // only once it differs from these defaults or the file holds it already, so that a file
    // without modules keeps exactly the keys above.
    QStringList ModuleFiles;
    bool AutoPick = true;

    bool operator==(const TAppSettings&) const = default;
};

extern TAppSettings AppSettings;

// Loads every key from ConfigFilePath into AppSettings (defaults for what is
// missing or unreadable), then empties TempFolder when DelTemp is on.
// A file that exists but cannot be read is left as it is, and a "Warning"
// names it and the reason.
// Without a data folder it takes the defaults, deletes nothing and tells the
// user once that settings cannot be kept.
void ReadConfiguration();

// Writes every key of AppSettings to ConfigFilePath, keeping whatever else the
// file holds. false when the file could not be written, problem then says why;
// the caller shows IniWriteErrorText(problem). Without a data folder nothing is
// written and the result is true: the user has been told once already that
// settings cannot be kept, and is not told again at every save.
bool WriteConfiguration(QString* problem = nullptr);

// "Ini-File could not be written !", then the file and the problem on lines
// of their own.
QString IniWriteErrorText(const QString& problem);

// The start-up warning for a settings file that could not be read.
QString UnreadableConfigText(const QString& problem);
