#include "cl_appdownloader.h"

#include "atomicwrite.h"
#include "platform.h"
#include "shell_build.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QXmlStreamWriter>

QString UpdateAddress() {
    return QStringLiteral(ASN1BER_UPDATE_URL);
}

TAppDownloader::TAppDownloader(const QString& name) : appName(name) {}

TAppDownloader::~TAppDownloader() {
    if (!ConfigPath.isEmpty() && QFileInfo(ConfigPath).isFile()) QFile::remove(ConfigPath);
}

// The profile folder + the tick count + ".xml". A name already taken (two
// checks within one millisecond) moves on to the next number, so that an
// earlier downloader never finds its file replaced.
QString TAppDownloader::NewConfigPath() const {
    const QString folder = UserProfileFolder();
    quint64 tick = TickCount();
    QString path = folder + QString::number(tick) + QStringLiteral(".xml");
    while (QFileInfo::exists(path))
        path = folder + QString::number(++tick) + QStringLiteral(".xml");
    return path;
}

void TAppDownloader::CheckForUpdate(qint32 monitor) {
    if (DownloaderPath.isEmpty() || !QFileInfo(DownloaderPath).isFile()) return;
    try {
        DownloaderProcess = std::make_unique<QProcess>();
        appMonIdx = monitor;
        ConfigPath = NewConfigPath();
        WriteDownloaderConfig(ConfigPath);
        if (!QFileInfo(ConfigPath).isFile()) return;
        // The program and its arguments go to the system as a list, never
        // through a shell, so no text in a path can change what runs.
        DownloaderProcess->setProgram(DownloaderPath);
        DownloaderProcess->setArguments({QStringLiteral("-f"), ConfigPath});
        DownloaderProcess->startDetached();
    } catch (...) {
    }
}

bool TAppDownloader::WriteDownloaderConfig(const QString& filePath) const {
    // Written in memory first, then to the file in one step, so that a full
    // disk never leaves the downloader half a configuration.
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("downloader_config"));
    const auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    xml.writeTextElement(QStringLiteral("appName"), appName);
    xml.writeTextElement(QStringLiteral("updUrl"), updUrl);
    xml.writeTextElement(QStringLiteral("currVersion"), currVersion);
    xml.writeTextElement(QStringLiteral("appHwnd"), QString::number(appHwnd));
    xml.writeTextElement(QStringLiteral("appSetup"), flag(appSetup));
    xml.writeTextElement(QStringLiteral("autoStart"), flag(autoStart));
    xml.writeTextElement(QStringLiteral("appVerHint"), flag(appVerHint));
    xml.writeTextElement(QStringLiteral("appMonIdx"), QString::number(appMonIdx));
    xml.writeTextElement(QStringLiteral("flags"), QString::number(flags));
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && WriteFileAtomically(filePath, text);
}
