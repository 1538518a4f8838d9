/*
 * Runs the network restore without the window. isRequested spots the option in the raw arguments.
 * run refuses while a client holds the single-instance lock, then waits up to ServiceWaitMs for
 * the background service on a local event loop. It then drives a NetworkRestorer until its
 * finished signal and prints the report. The exit code separates a restored or clean network, one
 * left broken, and a run that never started.
 */
#include "RestoreNetworkCommand.h"

#include "Brand.h"
#include "NetworkInspection.h"
#include "NetworkRestorer.h"
#include "ServiceController.h"
#include "SingleInstance.h"
#include "StatusSettings.h"

#include <QEventLoop>
#include <QLockFile>
#include <QTextStream>
#include <QTimer>

#include <cstring>

const char* const RestoreNetworkCommand::Option = "--restore-network";

bool RestoreNetworkCommand::isRequested(int argc, char** argv)
{
    // Index 0 is the program itself; only an exact match counts, so "--restore-network=yes" does
    // not.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], Option) == 0)
            return true;
    }
    return false;
}

int RestoreNetworkCommand::run(QTextStream& out)
{
    // A running client may be connected: what it holds is not left over.
    if (clientRuns()) {
        out << tr("The client is running. Use \"Restore my network\" in its menu, or quit it first.")
            << Qt::endl;
        return CouldNotRun;
    }

    ServiceController service(true);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Connected before the check, so a connection made once the loop runs still ends the wait.
    QObject::connect(&service, &ServiceController::connected, &loop, &QEventLoop::quit);
    deadline.start(ServiceWaitMs);
    if (!service.isConnected())
        loop.exec();
    if (!service.isConnected()) {
        out << tr("The background service does not answer, so the network cannot be restored now.")
            << Qt::endl;
        return CouldNotRun;
    }

    StatusSettings statusSettings;
    NetworkRestorer restorer(std::make_unique<NetworkInspection>());
    restorer.setStatusSettings(&statusSettings);
    QString refusal;
    QObject::connect(&restorer, &NetworkRestorer::refused,
                     [&](const QString& message) { refusal = message; });
    QObject::connect(&restorer, &NetworkRestorer::finished, &loop, &QEventLoop::quit);
    // The restore itself runs without a deadline; from here the loop ends only on finished.
    deadline.stop();
    if (!restorer.start()) {
        out << refusal << Qt::endl;
        return CouldNotRun;
    }
    loop.exec();
    out << restorer.reportText() << Qt::endl;
    if (!restorer.isInOrder())
        return NotRestored;
    out << (restorer.report().foundAnything() ? tr("Your network is restored.")
                                              : tr("Your network is in order."))
        << Qt::endl;
    return InOrder;
}

bool RestoreNetworkCommand::clientRuns()
{
    QLockFile lock(SingleInstance::lockFilePath(Brand::productName()));
    // Only a dead holder makes a lock stale, as for the client itself.
    lock.setStaleLockTime(0);
    // A lock taken here is dropped again when lock goes out of scope, so the check leaves nothing
    // held.
    return !lock.tryLock(0);
}
