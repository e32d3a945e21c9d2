// atomicwrite: files written so that a failure, a full disk among them, never
// leaves less than the old file.
#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// Writes all of data to an open device and flushes Qt's buffer into the
// system, so that an error that shows only when the buffer is flushed (a full
// disk) is seen. false when any octet did not reach the system; problem, when
// given, then holds the device's reason (the system's own for a device opened
// unbuffered).
bool WriteAndFlush(QFileDevice& device, const QByteArray& data, QString* problem = nullptr);

// Writes data to path through a temporary file beside it that replaces path
// only when every write, the flush and the sync to the disk succeeded. On any
// failure the temporary file is removed and path stays as it was; problem,
// when given, then says why. A folder that refuses the temporary file fails
// too: path is never written in place. opened, when given, says whether the
// temporary file could be made at all.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* problem = nullptr,
                         bool* opened = nullptr);

// Asks the system to put the file's octets on the disk; some file systems
// report a full disk only then. false, with the reason, when it refused.
bool SyncToDisk(QFileDevice& device, QString* problem = nullptr);
