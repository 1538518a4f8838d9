#pragma once

#include "LabSession.h"

#include <QCoreApplication>
#include <QObject>
#include <QtTest>
#include <functional>

// The entry point of an end-to-end test program. Run outside, it sets the lab up
// once (plus what the preparation adds), then runs a copy of itself inside the
// lab's client namespace, where the cases of Cases run; the program's arguments
// go to the cases. Without root it reports itself skipped.
class LabTestProgram : public QObject
{
    Q_OBJECT

public:
    // Starts more of the lab once it is up; returns an error text, empty when done.
    using Preparation = std::function<QString(LabSession&)>;

    template <typename Cases> static int run(int argc, char** argv, const Preparation& prepare = {})
    {
        QCoreApplication application(argc, argv);
        if (LabSession::isInside()) {
            Cases cases;
            return QTest::qExec(&cases, argc, argv);
        }
        return runOutside(prepare);
    }

private slots:
    void casesPassInsideTheLab();

private:
    explicit LabTestProgram(const Preparation& prepare) : m_prepare(prepare) {}
    static int runOutside(const Preparation& prepare);

    const Preparation m_prepare;
};
