/*
 * Runs the outer half of an end-to-end test as a single Qt test function. That function skips when
 * the lab is unavailable, otherwise starts the lab and any preparation, then runs the program
 * again inside the lab and passes only if that run exits with 0.
 */
#include "LabTestProgram.h"

namespace {

// Ten minutes. The outer test function is given five more (900000 ms in all), so the inside run's
// own limit is reached first.
const int InsideTimeoutMs = 10 * 60 * 1000;

} // namespace

int LabTestProgram::runOutside(const Preparation& prepare)
{
    // The cases inside run longer than a test function may by default.
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(InsideTimeoutMs + 5 * 60 * 1000));
    LabTestProgram outside(prepare);
    // Only the program name goes to QTest, so the outer run executes its one function whatever
    // arguments were given; those arguments go on to the inside run instead.
    return QTest::qExec(&outside, QStringList{QCoreApplication::arguments().first()});
}

void LabTestProgram::casesPassInsideTheLab()
{
    const QString reason = LabSession::unavailableReason();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    LabSession lab;
    QVERIFY2(lab.start(), qPrintable(lab.errorText()));
    // Preparation runs only once the lab is up, and any text it returns fails the test.
    if (m_prepare) {
        const QString error = m_prepare(lab);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QCOMPARE(lab.runInside(QCoreApplication::arguments().mid(1), InsideTimeoutMs), 0);
}
