#pragma once

#include <QCoreApplication>
#include <QString>

class QTextStream;

// "--restore-network": the network restorer without the window, for a desktop
// that the blocked network or a broken client keeps from working. Waits for the
// runner service, runs the restorer, prints its report and ends.
class RestoreNetworkCommand
{
    Q_DECLARE_TR_FUNCTIONS(RestoreNetworkCommand)

public:
    static const char* const Option;
    static constexpr int ServiceWaitMs = 15000;

    enum ExitCode { InOrder = 0, NotRestored = 1, CouldNotRun = 2 };

    // Whether the program's arguments ask for this command.
    static bool isRequested(int argc, char** argv);
    // Runs inside an existing core application; returns the program's exit code.
    static int run(QTextStream& out);

private:
    static bool clientRuns();
};
