/*
 * Checks that a tree with nothing loaded reports zero rows, needing no application object.
 */
#include "ResultTree.h"

#include <QTest>

class ResultTreeTest : public QObject {
    Q_OBJECT
private slots:
    void emptyTreeHasNoRows();
};

void ResultTreeTest::emptyTreeHasNoRows() {
    TResultTree tree;
    QCOMPARE(tree.RowCount(), 0);
}

QTEST_APPLESS_MAIN(ResultTreeTest)
#include "ResultTree_test.moc"
