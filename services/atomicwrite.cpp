#include "atomicwrite.h"

#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

bool Fail(const QString& why, QString* problem) {
    if (problem) *problem = why;
    return false;
}

} // namespace

// A write that the system took only in part is repeated for the rest: the
// system gives its reason (a full disk) only for a write of which it took
// nothing.
bool WriteAndFlush(QFileDevice& device, const QByteArray& data, QString* problem) {
    for (qint64 done = 0; done < data.size();) {
        const qint64 written = device.write(data.constData() + done, data.size() - done);
        if (written <= 0) return Fail(device.errorString(), problem);
        done += written;
    }
    if (!device.flush() || device.error() != QFileDevice::NoError)
        return Fail(device.errorString(), problem);
    return true;
}

bool SyncToDisk(QFileDevice& device, QString* problem) {
    const int handle = device.handle();
    if (handle < 0) return Fail(QStringLiteral("the file is not open"), problem);
#ifdef Q_OS_WIN
    const bool synced = ::_commit(handle) == 0;
#else
    const bool synced = ::fsync(handle) == 0;
#endif
    return synced || Fail(qt_error_string(errno), problem);
}

// QSaveFile::commit() alone is not enough: it renames the temporary file even
// when flushing its buffer failed, so the flush is done and checked first.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* problem,
                         bool* opened) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that every write reaches the system at once and fails
    // with the system's reason.
    const bool isOpen = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (opened) *opened = isOpen;
    if (!isOpen) return Fail(file.errorString(), problem);
    if (!WriteAndFlush(file, data, problem) || !SyncToDisk(file, problem)) {
        file.cancelWriting();
        return false;
    }
    return file.commit() || Fail(file.errorString(), problem);
}
