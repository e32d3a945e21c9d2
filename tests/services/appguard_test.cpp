// Tests of the application object that catches what escapes an event handler.
#include <QtTest>

#include "appguard.h"
#include "messages.h"

#include <functional>
#include <stdexcept>

namespace {

// TProbe: a widget whose handlers run whatever the test gives them.
class TProbe : public QWidget {
public:
    std::function<void()> OnMouse;
    std::function<void()> OnKey;
    int MousePresses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override {
        ++MousePresses;
        if (OnMouse) OnMouse();
    }
    void keyPressEvent(QKeyEvent*) override {
        if (OnKey) OnKey();
    }
};

// TReentrantMessages: records a message and, like an open message box, lets
// one more event reach the window meanwhile.
class TReentrantMessages : public TRecordedMessages {
public:
    std::function<void()> WhileShown;
    void Show(TMessageKind kind, const QString& text, QWidget* parent) override {
        TRecordedMessages::Show(kind, text, parent);
        if (WhileShown) WhileShown();
    }
};

std::function<void()> Thrower(const QString& thrown) {
    if (thrown == "standard") return [] { throw std::runtime_error("Value table is broken"); };
    if (thrown == "empty message") return [] { throw std::runtime_error(""); };
    return [] { throw 42; };
}

} // namespace

class AppGuardTest : public QObject {
    Q_OBJECT
private slots:
    void escapedExceptionIsShownAndTheProgramGoesOn_data();
    void escapedExceptionIsShownAndTheProgramGoesOn();
    void oneErrorBoxAtATime();
};

void AppGuardTest::escapedExceptionIsShownAndTheProgramGoesOn_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<QString>("text");
    const QString unexpected = QStringLiteral("An unexpected error occurred !");
    QTest::newRow("mouse handler, standard exception") << "mouse"
                                                       << "standard"
                                                       << "Value table is broken";
    QTest::newRow("key handler, other exception") << "key"
                                                  << "other" << unexpected;
    QTest::newRow("timer slot in the event loop") << "timer"
                                                  << "standard"
                                                  << "Value table is broken";
    QTest::newRow("queued slot, empty message") << "queued"
                                                << "empty message" << unexpected;
}

void AppGuardTest::escapedExceptionIsShownAndTheProgramGoesOn() {
    QFETCH(QString, handler);
    QFETCH(QString, thrown);
    QFETCH(QString, text);
    QVERIFY(dynamic_cast<TGuardedApplication*>(QCoreApplication::instance()));
    TProbe probe;
    probe.resize(100, 60);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    TRecordedMessages messages;

    if (handler == "mouse") {
        probe.OnMouse = Thrower(thrown);
        QTest::mouseClick(&probe, Qt::LeftButton);
    } else if (handler == "key") {
        probe.OnKey = Thrower(thrown);
        QTest::keyClick(&probe, Qt::Key_A);
    } else {
        // The event loop runs on past the failed slot to the one that ends it.
        QEventLoop loop;
        if (handler == "timer")
            QTimer::singleShot(0, &probe, Thrower(thrown));
        else
            QMetaObject::invokeMethod(&probe, Thrower(thrown), Qt::QueuedConnection);
        QTimer::singleShot(50, &loop, [&loop] { loop.exit(7); });
        QCOMPARE(loop.exec(), 7);
    }

    QCOMPARE(messages.Entries.size(), 1);
    QCOMPARE(messages.Entries[0].Kind, TMessageKind::Error);
    QCOMPARE(messages.Entries[0].Caption, QStringLiteral("Error"));
    QCOMPARE(messages.Entries[0].Text, text);

    // The window still takes input.
    probe.OnMouse = nullptr;
    const int presses = probe.MousePresses;
    QTest::mouseClick(&probe, Qt::LeftButton);
    QCOMPARE(probe.MousePresses, presses + 1);
    QCOMPARE(messages.Entries.size(), 1);
}

// A handler that throws again while its error is shown adds no second box;
// once the box is closed, the next error is shown again.
void AppGuardTest::oneErrorBoxAtATime() {
    TProbe probe;
    probe.resize(100, 60);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    probe.OnMouse = Thrower("standard");
    TReentrantMessages messages;
    int nested = 0;
    messages.WhileShown = [&] {
        if (nested++ == 0) QTest::mouseClick(&probe, Qt::LeftButton);
    };
    QTest::mouseClick(&probe, Qt::LeftButton);
    QCOMPARE(probe.MousePresses, 2);
    QCOMPARE(messages.Entries.size(), 1);

    QTest::mouseClick(&probe, Qt::LeftButton);
    QCOMPARE(probe.MousePresses, 3);
    QCOMPARE(messages.Entries.size(), 2);
}

int main(int argc, char** argv) {
    TGuardedApplication app(argc, argv);
    AppGuardTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "appguard_test.moc"
