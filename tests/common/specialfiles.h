// specialfiles: files that are not regular files, for tests of the readers.
#pragma once

#include <QFile>
#include <QString>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// Makes a file of the named kind at path; false when the system has none.
// "fifo": a named pipe that nobody writes, whose reading never ends.
// "zero device": a link to the endless zero device.
// "socket": a local socket that nobody listens on.
inline bool MakeSpecialFile(const QString& kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo") return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == "zero device") return QFile::link("/dev/zero", path);
    if (kind != "socket") return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}
