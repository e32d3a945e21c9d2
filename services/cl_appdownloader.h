// cl_appdownloader: hands the update check to the outside downloader
// "vimbo.exe". Each check writes a small XML file that describes the client
// and starts the downloader with it, without waiting.
#pragma once

#include <QString>

#include <memory>

class QProcess;

// The update address this build points the downloader at.
QString UpdateAddress();

class TAppDownloader {
public:
    explicit TAppDownloader(const QString& appName);
    ~TAppDownloader(); // deletes the last configuration file; the downloader keeps running
    TAppDownloader(const TAppDownloader&) = delete;
    TAppDownloader& operator=(const TAppDownloader&) = delete;

    void SetUpdUrl(const QString& value) { updUrl = value; }
    void SetCurrVersion(const QString& value) { currVersion = value; }
    void SetAppHwnd(qint32 value) { appHwnd = value; }
    void SetAppSetup(bool value) { appSetup = value; }
    void SetAutoStart(bool value) { autoStart = value; }
    void SetDownloaderPath(const QString& value) { DownloaderPath = value; }
    void SetAppVerHint(bool value) { appVerHint = value; }

    // Writes a configuration file and starts the downloader on it; does
    // nothing when the downloader is missing. Reports nothing.
    void CheckForUpdate(qint32 monitor);
    // Writes the configuration XML to filePath; false when it could not.
    bool WriteDownloaderConfig(const QString& filePath) const;

    const QString& GetConfigPath() const { return ConfigPath; }
    bool GetAppVerHint() const { return appVerHint; }
    qint32 GetAppMonIdx() const { return appMonIdx; }

private:
    QString NewConfigPath() const;

    QString appName;
    QString updUrl;
    QString currVersion;
    qint32 appHwnd = 0;
    bool appSetup = false;
    bool autoStart = false;
    QString DownloaderPath;
    bool appVerHint = false;
    qint32 appMonIdx = 0;
    qint32 flags = 0;
    std::unique_ptr<QProcess> DownloaderProcess;
    QString ConfigPath;
};
