// Runs the asn1ber executable (ASN1BER_EXE) as a user would: arguments, standard input,
// and what it answered.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

struct Run {
    int Exit = -1; // -1 when the tool did not end normally
    QByteArray Out;
    QByteArray Err;
};

inline Run Asn1ber(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(ASN1BER_EXE, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}
