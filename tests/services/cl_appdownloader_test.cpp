// Tests of the update check launcher with a stand-in downloader that records
// its arguments and a copy of the file it was given.
#include <QtTest>

#include "cl_appdownloader.h"
#include "messages.h"

namespace {

// Beside itself the stand-in writes got-<name>.xml (the file) and
// got-<name>.args (one argument a line), the latter last.
const QByteArray StandIn = R"(#!/bin/sh
dir=$(dirname "$0")
name=$(basename "$2")
cp "$2" "$dir/got-$name"
printf '%s\n' "$@" > "$dir/got-$name.tmp"
mv "$dir/got-$name.tmp" "$dir/got-$name.args"
)";

// Runs the update check launcher against a shell script in the downloader's place and reads back
// the XML file it was handed. init makes a fresh home and installs the script; a test then sets up
// an updater, calls CheckForUpdate, waits in WaitForRun for the script's copy and picks values
// from it with Elements and Text. The updater's destructor deletes the file of the last check, so
// the wait has to end before the updater goes out of scope. Elements keeps the file order and
// gives an empty list for an unreadable file or another root element.
QList<QPair<QString, QString>> Elements(const QString& path) {
    QList<QPair<QString, QString>> elements;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return elements;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"downloader_config") return elements;
    // readElementText stops at the end tag, which lets the next call move on to the following
    // sibling. Braces evaluate left to right, so the name is taken before the reader moves.
    while (xml.readNextStartElement())
        elements.append({xml.name().toString(), xml.readElementText()});
    // A parse error becomes an extra element, so a comparison of the whole list or of its size
    // fails instead of passing on a truncated file.
    if (xml.hasError()) elements.append({"error", xml.errorString()});
    return elements;
}

QString Text(const QList<QPair<QString, QString>>& elements, const QString& name) {
    for (const auto& [key, value] : elements)
        if (key == name) return value;
    // Tells an absent element from an empty one, which gives an empty string.
    return "<missing>";
}

} // namespace

class AppDownloaderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void updateAddressIsHttpsWithTheFixedPath();
    void missingDownloaderDoesNothing();
    void checkWritesConfigAndStartsDownloader();
    void twoChecksLeaveOnlyTheFirstFile();
    void configTextIsEscapedUtf8();
    void unwritableConfigFails();

private:
    QStringList XmlInHome() const;
    QString WaitForRun(const QString& configPath) const;

    QScopedPointer<QTemporaryDir> Root;
    QString Home;
    QString Downloader;
};

void AppDownloaderTest::init() {
    Root.reset(new QTemporaryDir);
    QVERIFY(Root->isValid());
    Home = Root->filePath("home");
    QVERIFY(QDir().mkpath(Home));
    // The config files are expected in the home folder, so this keeps them inside the temporary
    // root and lets XmlInHome count them.
    qputenv("HOME", Home.toLocal8Bit());
    // A folder name that would run a command if it ever reached a shell.
    const QString folder = Root->filePath("dl dir \"q\" $(touch pwned); `touch pwned2`");
    QVERIFY(QDir().mkpath(folder));
    Downloader = folder + "/vimbo.exe";
    QFile script(Downloader);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(StandIn);
    // Closing writes out the buffered script before anything tries to run it.
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner | QFile::ExeUser));
}

QStringList AppDownloaderTest::XmlInHome() const {
    return QDir(Home).entryList({"*.xml"}, QDir::Files, QDir::Name);
}

// The path of the stand-in's copy of configPath once it has run.
QString AppDownloaderTest::WaitForRun(const QString& configPath) const {
    const QString copy = QFileInfo(Downloader).path() + "/got-" + QFileInfo(configPath).fileName();
    // The macro contains a plain return, which does not fit a function returning QString, so it
    // sits in a lambda. It waits up to 20 seconds for the .args file, which the script puts in
    // place last; once that exists, the copy is complete. After a timeout the failure is recorded
    // and the path is still returned.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy + ".args"), 20000); }();
    return copy;
}

void AppDownloaderTest::updateAddressIsHttpsWithTheFixedPath() {
    const QUrl url(UpdateAddress());
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.path(), QStringLiteral("/Download/download_asn1.xml"));
    QVERIFY(!url.host().isEmpty());
}

void AppDownloaderTest::missingDownloaderDoesNothing() {
    TRecordedMessages messages;
    {
        TAppDownloader updater("ASN.1 Decoder");
        updater.SetDownloaderPath(Root->filePath("nothere/vimbo.exe"));
        updater.SetAppVerHint(true);
        updater.CheckForUpdate(1);
        QVERIFY(updater.GetConfigPath().isEmpty());
        updater.SetDownloaderPath(QString());
        updater.CheckForUpdate(1);
        // This path exists, so a check for mere existence would not be enough to turn it down.
        updater.SetDownloaderPath(Root->path()); // a folder, not a program
        updater.CheckForUpdate(1);
    }
    QVERIFY(XmlInHome().isEmpty());
    QVERIFY(messages.Entries.isEmpty());
}

void AppDownloaderTest::checkWritesConfigAndStartsDownloader() {
    TAppDownloader updater("ASN.1 Decoder");
    updater.SetUpdUrl(UpdateAddress());
    updater.SetCurrVersion("1.0.0.1");
    updater.SetAppHwnd(4242);
    updater.SetAppSetup(true);
    updater.SetAutoStart(true);
    updater.SetDownloaderPath(Downloader);
    updater.CheckForUpdate(2);

    const QString config = updater.GetConfigPath();
    QCOMPARE(QFileInfo(config).path(), Home);
    QVERIFY(QRegularExpression("^[0-9]+\\.xml$").match(QFileInfo(config).fileName()).hasMatch());
    const QString copy = WaitForRun(config);
    QFile args(copy + ".args");
    QVERIFY(args.open(QIODevice::ReadOnly));
    // The script prints one argument a line, so this proves exactly two arguments, with the path
    // passed whole.
    QCOMPARE(QString::fromUtf8(args.readAll()), "-f\n" + config + "\n");
    // A shell expanding the downloader's folder name would have run its touch command and left
    // this file in the working folder.
    QVERIFY(!QFileInfo::exists(QDir::current().filePath("pwned")));

    // The list comparison fixes the order too. Flags appear as 1 or 0, the monitor index is the
    // argument of CheckForUpdate, and appVerHint is 0 because it was not set.
    const QList<QPair<QString, QString>> expected{
        {"appName", "ASN.1 Decoder"}, {"updUrl", UpdateAddress()}, {"currVersion", "1.0.0.1"},
        {"appHwnd", "4242"},          {"appSetup", "1"},           {"autoStart", "1"},
        {"appVerHint", "0"},          {"appMonIdx", "2"},          {"flags", "0"}};
    QCOMPARE(Elements(copy), expected);
}

void AppDownloaderTest::twoChecksLeaveOnlyTheFirstFile() {
    QString first;
    QString second;
    {
        TAppDownloader updater("ASN.1 Decoder");
        updater.SetDownloaderPath(Downloader);
        updater.CheckForUpdate(1); // the automatic check
        first = updater.GetConfigPath();
        updater.SetAppVerHint(true); // "Check for Update" pressed on the second monitor
        updater.CheckForUpdate(2);
        second = updater.GetConfigPath();
        QVERIFY(first != second);
        // Both waits come before the scope ends, since the script must have copied the second file
        // before the destructor deletes it.
        const auto automatic = Elements(WaitForRun(first));
        const auto requested = Elements(WaitForRun(second));
        QCOMPARE(Text(automatic, "appVerHint"), QStringLiteral("0"));
        QCOMPARE(Text(automatic, "appMonIdx"), QStringLiteral("1"));
        QCOMPARE(Text(requested, "appVerHint"), QStringLiteral("1"));
        QCOMPARE(Text(requested, "appMonIdx"), QStringLiteral("2"));
        QCOMPARE(XmlInHome().size(), 2);
    }
    // Two files were there while the updater lived; its destructor took away the second and left
    // the first.
    QCOMPARE(XmlInHome(), QStringList{QFileInfo(first).fileName()});
}

void AppDownloaderTest::configTextIsEscapedUtf8() {
    TAppDownloader updater("A<&>\"' \u00e4\u20ac");
    updater.SetUpdUrl("https://h.example/Download/download_asn1.xml?a=1&b=2");
    const QString path = Root->filePath("config.xml");
    QVERIFY(updater.WriteDownloaderConfig(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    QVERIFY(raw.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(raw.contains("A&lt;&amp;&gt;"));
    // In UTF-8 the a with diaeresis takes the two bytes C3 A4 and the euro sign the three bytes E2
    // 82 AC.
    QVERIFY(raw.contains("\xC3\xA4\xE2\x82\xAC"));

    const auto elements = Elements(path);
    QCOMPARE(elements.size(), 9);
    QCOMPARE(Text(elements, "appName"), QString("A<&>\"' \u00e4\u20ac"));
    QCOMPARE(Text(elements, "updUrl"),
             QString("https://h.example/Download/download_asn1.xml?a=1&b=2"));
    QCOMPARE(Text(elements, "currVersion"), QString()); // no version known: empty element
    QCOMPARE(Text(elements, "appHwnd"), QStringLiteral("0"));
    QCOMPARE(Text(elements, "appSetup"), QStringLiteral("0"));
}

// The parent of the requested path is a regular file, so the config cannot be created whatever
// rights the user has, and the writer has to return false.
void AppDownloaderTest::unwritableConfigFails() {
    QFile blocker(Root->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TAppDownloader updater("ASN.1 Decoder");
    QVERIFY(!updater.WriteDownloaderConfig(Root->filePath("blocker/config.xml")));
}

QTEST_GUILESS_MAIN(AppDownloaderTest)
#include "cl_appdownloader_test.moc"
