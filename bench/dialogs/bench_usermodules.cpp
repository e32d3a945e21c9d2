// Times loading the user's ASN.1 modules as the settings do it: how long Load() holds the
// calling (GUI) thread, and how long until the linked set is there (Changed()), for one
// generated module file of growing size, beside the built-in modules linked alone.
#include "usermodules.h"

#include "TypePick.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A module of `types` SEQUENCE types, each using the one before it: about three lines a type.
std::string ModuleText(int types) {
    std::string text = "Big DEFINITIONS IMPLICIT TAGS ::= BEGIN\nIMPORTS Name FROM Builtin-X509;\n";
    text += "T0 ::= SEQUENCE { a INTEGER, b OCTET STRING OPTIONAL }\n";
    for (int i = 1; i < types; ++i)
        text += "T" + std::to_string(i) +
                " ::= SEQUENCE {\n  a INTEGER, b [0] OCTET STRING OPTIONAL,\n" + "  c [1] T" +
                std::to_string(i - 1) + " OPTIONAL, d Name OPTIONAL }\n";
    return text + "END\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    {
        QElapsedTimer timer;
        timer.start();
        const Asn1Schema::Schema schema = Asn1Schema::LinkWithBuiltins({});
        std::printf("built-in modules linked alone: %8.1f ms\n",
                    double(timer.nsecsElapsed()) / 1e6);
    }
    for (const int types : {1000, 10000, 100000}) {
        const std::string path = dir.filePath(QStringLiteral("big.asn")).toStdString();
        const std::string text = ModuleText(types);
        std::ofstream(path, std::ios::binary) << text;
        QEventLoop loop;
        const QMetaObject::Connection done =
            QObject::connect(&UserModules(), &TUserModules::Changed, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        UserModules().Load({path});
        const double held = double(timer.nsecsElapsed()) / 1e6;
        loop.exec();
        const double ready = double(timer.nsecsElapsed()) / 1e6;
        QObject::disconnect(done);
        std::printf(
            "%7zu lines, %7.1f KB: Load() holds the thread %6.3f ms, linked after %8.1f ms, "
            "%zu errors\n",
            size_t(std::count(text.begin(), text.end(), '\n')), double(text.size()) / 1024, held,
            ready, UserModules().Errors().size());
        UserModules().Load({});
    }
    return 0;
}
