// datafiles: the files the program ships beside its executable: the licence
// texts and the help file.
#pragma once

#include <QString>

// Paths relative to the data folder.
QString LicenseNoticeFile(); // "License/mpl-readme.txt"
QString LicenseTextFile();   // "License/license-readme.txt"
QString HelpFileName();      // "quillet.html"

// The full path of a shipped file: beside the executable, or in the installed
// data folder (<prefix>/share/asn1ber) when it is only there. A file found in
// neither place gets the path beside the executable.
QString ProgramDataFile(const QString& relative);

// Makes ProgramDataFile look only in folder (tests); empty restores the default.
void SetProgramDataFolder(const QString& folder);
