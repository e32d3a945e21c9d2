// Tests of the message seam.
#include <QtTest>

#include "messages.h"

// Checks that messages raised through the free functions land in the innermost living
// TRecordedMessages, and that the earlier seam is current again once the recorders go out of
// scope. Each test makes its own recorder on the stack, so neither entries nor the preset answer
// carry over.
class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void recordsKindCaptionAndText();
    void nestedRecordersRestoreTheirPredecessor();
    void questionsAreRecordedAndAnswered();
};

void MessagesTest::recordsKindCaptionAndText() {
    TRecordedMessages recorded;
    ShowError(QStringLiteral("Ini-File could not be written !"));
    ShowWarning(QStringLiteral("Temporary Directory could not be deleted !"));
    QCOMPARE(recorded.Entries.size(), 2);
    QCOMPARE(recorded.Entries[0].Kind, TMessageKind::Error);
    QCOMPARE(recorded.Entries[0].Caption, QStringLiteral("Error"));
    QCOMPARE(recorded.Entries[0].Text, QStringLiteral("Ini-File could not be written !"));
    QCOMPARE(recorded.Entries[1].Kind, TMessageKind::Warning);
    QCOMPARE(recorded.Entries[1].Caption, QStringLiteral("Warning"));
    // A fresh recorder answers no until Answer is set. The refused question is still recorded, as
    // entry 2, so the accepted one is entry 3.
    QVERIFY(!AskQuestion(QStringLiteral("x.der already exists.")));
    recorded.Answer = true;
    QVERIFY(AskQuestion(QStringLiteral("y.der already exists.")));
    QCOMPARE(recorded.Entries.size(), 4);
    QCOMPARE(recorded.Entries[3].Kind, TMessageKind::Question);
    QCOMPARE(recorded.Entries[3].Caption, QStringLiteral("Question"));
    QCOMPARE(recorded.Entries[3].Text, QStringLiteral("y.der already exists."));
}

void MessagesTest::nestedRecordersRestoreTheirPredecessor() {
    // Taken before either recorder exists, so the last comparison covers the unwinding of both
    // levels.
    TMessageSeam* boxes = CurrentMessageSeam();
    {
        TRecordedMessages outer;
        {
            TRecordedMessages inner;
            ShowError(QStringLiteral("inner"));
            QCOMPARE(inner.Entries.size(), 1);
        }
        // The inner recorder is gone, so this must reach outer; the size of 1 also shows that
        // "inner" was not passed on to it.
        ShowError(QStringLiteral("outer"));
        QCOMPARE(outer.Entries.size(), 1);
        QCOMPARE(outer.Entries[0].Text, QStringLiteral("outer"));
    }
    QCOMPARE(CurrentMessageSeam(), boxes);
}

void MessagesTest::questionsAreRecordedAndAnswered() {
    TRecordedMessages recorded;
    QVERIFY(!AskQuestion(QStringLiteral("Raise?")));
    recorded.Answer = true;
    QVERIFY(AskQuestion(QStringLiteral("Raise again?")));
    QCOMPARE(recorded.Entries.size(), 2);
    QCOMPARE(recorded.Entries[1].Kind, TMessageKind::Question);
    QCOMPARE(recorded.Entries[1].Caption, QStringLiteral("Question"));
    QCOMPARE(recorded.Entries[1].Text, QStringLiteral("Raise again?"));
}

// Creates only a QCoreApplication, so no widget can be shown: raise messages only while a recorder
// lives.
QTEST_GUILESS_MAIN(MessagesTest)
#include "messages_test.moc"
