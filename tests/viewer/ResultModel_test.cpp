#include "ResultModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

class ResultModelTest : public QObject {
    Q_OBJECT
private slots:
    void emptyModel();
};

void ResultModelTest::emptyModel() {
    TResultModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(ResultModelTest)
#include "ResultModel_test.moc"
