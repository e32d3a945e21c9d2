// specialfiles: files that are not regular files, for tests of the readers.
#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

// Makes a file of the named kind at path; false when the system has none.
// "fifo": a named pipe that nobody writes, whose reading never ends.
// "zero device": a link to the endless zero device.
inline bool MakeSpecialFile(const QString& kind, const QString& path) {
    if (kind == "fifo") return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == "zero device") return QFile::link("/dev/zero", path);
    return false;
}
