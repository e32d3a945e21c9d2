// Times the input frame on large PDU texts: Paste, typing and scrolling in the
// memo, Format, grid mode and Decode, for 64 KB and 4 MB of hex on one line,
// 1 MB on one line and 9 MB in lines of 32 digits; and the value page's
// conversion of an integer of 1,000,000 hex digits. Every step includes the
// repaint the user would wait for.
#include "DataMemo.h"
#include "ValuePage.h"
#include "fr_HexGrid.h"
#include "fr_asn1.h"
#include "fr_main.h"

#include "appconfig.h"
#include "appfolders.h"
#include "appstate.h"
#include "messages.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

// Command sink for the main frame: a request to open the result is counted instead of carried out,
// and the other commands do nothing, so none of them opens a window during a timed step.
class TQuietCommands : public TMainCommands {
public:
    void OpenResultFile() override { ++Opened; }
    void HelpCommand() override {}
    void AboutCommand(QWidget*) override {}
    void ExitCommand() override {}
    bool ShowSettingsDialog() override { return false; }
    // Grows over the whole program and is not reset, so Run compares it with the value it read
    // just before Decode.
    int Opened = 0;
};

// Top-level records SEQUENCE { INTEGER, OCTET STRING of 16 octets, BOOLEAN }
// filling about the given number of hex digits.
QString MakePdu(qsizetype digits) {
    // One record is 58 digits, 29 octets: 301B announces 0x1B = 27 octets of contents, made of 6
    // for the INTEGER, 18 for the OCTET STRING and 3 for the BOOLEAN. A change to a field must be
    // carried into these lengths.
    const QString record = QStringLiteral("301B") + QStringLiteral("020412345678") +
                           QStringLiteral("0410") + QString(32, QLatin1Char('A')) +
                           QStringLiteral("0101FF");
    QString pdu;
    pdu.reserve(digits + record.size());
    // Adds whole records only, so the text ends on a record boundary and does not exceed the
    // digits asked for: 65,536 give 1,129 records, 65,482 digits.
    while (pdu.size() + record.size() <= digits)
        pdu += record;
    return pdu;
}

QString InLines(const QString& digits) {
    QString lines;
    // Two line end characters per 32 digits make size / 16, and the 2 covers a short last line:
    // 65,482 digits need 4,092 + 2 = 4,094 for their 2,047 lines.
    lines.reserve(digits.size() + digits.size() / 16 + 2);
    for (qsizetype i = 0; i < digits.size(); i += 32)
        lines += digits.mid(i, 32) + QStringLiteral("\r\n");
    return lines;
}

// Returns milliseconds. The events the step left in the queue are handled and the window is
// repainted before the clock is read, so deferred work and painting count towards the step.
double Time(const std::function<void()>& step, QWidget& window) {
    QElapsedTimer timer;
    timer.start();
    step();
    QApplication::processEvents();
    window.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Run(const char* name, const QString& text, TMain_Frame& main, TQuietCommands& commands) {
    TASN1_Frame* frame = main.ASN1_Frame;
    frame->InitFrame();
    QApplication::clipboard()->setText(text);
    const double paste = Time([&] { QTest::mouseClick(frame->pmiPaste, Qt::LeftButton); }, main);
    // Read after Paste and before the Decode click, so that the difference shows what Decode alone
    // did.
    const int opened = commands.Opened;
    const double decode =
        Time([&] { QTest::mouseClick(frame->Decode_BitBtn, Qt::LeftButton); }, main);
    // The size is taken only when Decode asked once for its result to be opened; otherwise the
    // file could still be that of an earlier run, and 0 is reported.
    const qint64 resultSize = commands.Opened == opened + 1 ? QFileInfo(ResultFileName).size() : 0;
    TDataMemo* memo = frame->Data_Memo;
    memo->setFocus();
    const double type = Time(
        [&] {
            // Typing starts in the middle, so about half of the text follows the cursor.
            memo->SetCursorPosition(memo->Text().size() / 2);
            QTest::keyClicks(memo, QStringLiteral("0123456789"));
        },
        main);
    const double scroll = Time(
        [&] {
            for (int i = 0; i < 10; ++i) {
                QTest::keyClick(memo, Qt::Key_PageDown);
                // Paints every page of the ten; the repaint in Time comes only once, after the
                // last key.
                memo->repaint();
            }
        },
        main);
    // From here the steps work on the text as typing left it. Grid has to come before Text, which
    // times the way back from grid mode.
    const double format = Time([&] { QTest::mouseClick(frame->Format_TB, Qt::LeftButton); }, main);
    const double grid = Time([&] { QTest::mouseClick(frame->Grid_TB, Qt::LeftButton); }, main);
    const double back = Time([&] { QTest::mouseClick(frame->Text_TB, Qt::LeftButton); }, main);
    std::printf("%-22s %9lld chars  paste %7.1f  decode %7.1f  type 10 %6.1f  10 pages %6.1f  "
                "format %7.1f  grid %7.1f  text %5.1f ms, result %lld KB%s\n",
                name, static_cast<long long>(text.size()), paste, decode, type, scroll, format,
                grid, back, static_cast<long long>(resultSize / 1024),
                commands.Opened == opened + 1 ? "" : "  (no result opened)");
}

void RunValue(TMain_Frame& main, qsizetype digits) {
    TASN1_Frame* frame = main.ASN1_Frame;
    frame->InitFrame();
    frame->ASN1_PageControl->setCurrentIndex(1);
    TValuePage* page = frame->TabSheet2;
    // Clicks near the left edge, on the indicator: a radio button reacts only on its indicator and
    // label, and the centre of a wide one may lie beyond both.
    QTest::mouseClick(page->Int_RB, Qt::LeftButton, {}, QPoint(6, page->Int_RB->height() / 2));
    QString value(digits, QLatin1Char('7'));
    const double paste = Time([&] { page->Input_Edit->SetText(value); }, main);
    // With the value page current, the button that decodes a PDU in Run converts the value
    // instead.
    const double convert =
        Time([&] { QTest::mouseClick(frame->Decode_BitBtn, Qt::LeftButton); }, main);
    std::printf(
        "value page integer    %9lld digits input %8.1f  convert %8.1f ms (%lld digits out)\n",
        static_cast<long long>(digits), paste, convert,
        static_cast<long long>(page->Output_Memo->Text().size()));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir temp;
    TempFolder = temp.path() + QLatin1Char('/');
    // Raised above the 9,437,180 digits of the largest PDU that is meant to be decoded.
    AppSettings.MaxPDULength = 10'000'000;
    // Declared before the frame that receives its address, so it is destroyed after it.
    TQuietCommands commands;
    TMain_Frame main(&commands);
    main.resize(700, 500);
    main.show();
    QElapsedTimer wait;
    wait.start();
    // Steps are timed on an exposed window, as their repaints count; after 5 seconds the run goes
    // on even if the platform has not exposed it.
    while (!(main.windowHandle() && main.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    const bool quick = argc > 1 && QByteArray(argv[1]) == "--quick";
    Run("64 KB, one line", MakePdu(64 * 1024), main, commands);
    Run("64 KB, 32 per line", InLines(MakePdu(64 * 1024)), main, commands);
    Run("1 MB, one line", MakePdu(1024 * 1024), main, commands);
    Run("4 MB, one line", MakePdu(4 * 1024 * 1024), main, commands);
    Run("4 MB, 32 per line", InLines(MakePdu(4 * 1024 * 1024)), main, commands);
    if (!quick) Run("9 MB, 32 per line", InLines(MakePdu(9 * 1024 * 1024)), main, commands);
    if (!quick) {
        // A 100 MB clipboard: pasted, then refused by Decode under the default limit.
        TRecordedMessages messages;
        // Lowered for this one case and raised again below, so the value page runs under the same
        // limit as the other cases.
        AppSettings.MaxPDULength = 2000;
        Run("100 MB, one line", MakePdu(100 * 1024 * 1024), main, commands);
        std::printf("%-22s message \"%s\"\n", "",
                    messages.Entries.isEmpty() ? "" : qPrintable(messages.Entries[0].Text));
        AppSettings.MaxPDULength = 10'000'000;
    }
    RunValue(main, 10'000);
    RunValue(main, 100'000);
    if (!quick) RunValue(main, 1'000'000);
    (void)temp.remove();
    return 0;
}
