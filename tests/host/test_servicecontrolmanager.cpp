// The service control calls that wgkeeper makes, over the emulated service database.

#include "TestHost.h"
#include "host/ProcessStatus.h"
#include "host/ServiceControlManager.h"
#include "host/ServiceDatabase.h"

#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace scm = host::ServiceControlManager;

class TestServiceControlManager : public QObject
{
    Q_OBJECT

private slots:
    void serviceLifecycle()
    {
        TestHost host;
        // The name holds a blank and a hyphen, so it must pass through the service calls as a
        // single name.
        const std::string name = "Orvane VPN-test-service";
        // Ends the service's process should a check below fail.
        struct Guard
        {
            // Runs on every way out of the test, including a failed QVERIFY. It looks the service
            // up in its own ServiceDatabase and kills the recorded process if one was started.
            ~Guard()
            {
                host::ServiceRecord record;
                if (host::ServiceDatabase().find(name, &record, nullptr) && record.processId > 0)
                    ::kill(pid_t(record.processId), SIGKILL);
            }
            std::string name;
        } guard{name};
        const QString marker = host.root() + "/service-name.txt";
        scm::ServiceConfig config;
        config.name = name;
        config.displayName = "Test Service";
        // The service process learns its service name as a Windows service does.
        const QString program = host.root() + "/service program";
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes the service name from the environment to the marker, then execs sleep,
        // so the service's process stays alive until it is stopped.
        script.write("#!/bin/sh\necho \"$WINHOST_SERVICE_NAME\" > \"" + marker.toUtf8() +
                     "\"\nexec sleep 600\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        config.commandLine = ("\"" + program + "\" --run").toStdString();
        int error = 0;
        QVERIFY(scm::open(&error));
        QVERIFY(!scm::exists(name, &error));
        QCOMPARE(error, int(host::ErrorServiceDoesNotExist));
        QVERIFY(scm::create(config, &error));
        // A second create with the same name fails and sets ErrorServiceExists.
        QVERIFY(!scm::create(config, &error));
        QCOMPARE(error, int(host::ErrorServiceExists));

        QVERIFY(scm::setDescription(name, "Provides a test", &error));
        QVERIFY(scm::setSidType(name, scm::SidTypeUnrestricted, &error));
        // SidType(2) is refused with ErrorInvalidParameter, and the record keeps the earlier
        // unrestricted type, stored as 1.
        QVERIFY(!scm::setSidType(name, scm::SidType(2), &error));
        QCOMPARE(error, int(host::ErrorInvalidParameter));
        host::ServiceRecord record;
        QVERIFY(host::ServiceDatabase().find(name, &record, nullptr));
        QCOMPARE(record.description, std::string("Provides a test"));
        QCOMPARE(record.sidType, 1);

        QVERIFY(scm::start(name, &error));
        // start returns before the script has run, so the marker is polled. The size check also
        // waits out the moment the redirection has created the file but not yet written to it.
        QTRY_COMPARE(QFile::exists(marker), true);
        QTRY_VERIFY(QFile(marker).size() > 0);
        QFile written(marker);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().trimmed(), QByteArray::fromStdString(name));

        bool stopped = true;
        QVERIFY(scm::queryStopped(name, &stopped, &error));
        QVERIFY(!stopped);
        QVERIFY(scm::markForDeletion(name, &error));
        // Marked for deletion, a running service stays until it has stopped.
        QVERIFY(scm::exists(name, &error));
        QVERIFY(scm::controlStop(name, &error));
        // Stopping takes effect asynchronously, so this polls until queryStopped reports true.
        // After that, the service marked for deletion no longer exists.
        QTRY_VERIFY(scm::queryStopped(name, &stopped, &error) && stopped);
        QVERIFY(!scm::exists(name, &error));
    }

    // The service process says it is done while it is still ending: a service
    // marked for deletion goes at once and its name is free for the next one;
    // a report from any other process changes nothing.
    void stoppedReportFreesTheName()
    {
        TestHost host;
        const std::string name = "Orvane VPN-test-service";
        host::ServiceDatabase database;
        host::ServiceRecord record;
        record.keyName = name;
        record.binaryPathName = "sleep 600";
        // Creates and starts the service through ServiceDatabase directly, with a bare sleep
        // command as its binary path.
        QVERIFY(database.create(record, nullptr) && database.start(name, nullptr));
        QVERIFY(database.find(name, &record, nullptr));
        // The process outlives the stop report checked below, so it is killed when the test ends.
        const auto endService = qScopeGuard([&] { ::kill(pid_t(record.processId), SIGKILL); });
        int error = 0;
        QVERIFY(scm::markForDeletion(name, &error));

        // The report comes from the test's own process, not the service's, so it is refused with
        // ErrorServiceNotActive and the service stays.
        QVERIFY(!scm::reportStopped(name, &error));
        QCOMPARE(error, int(host::ErrorServiceNotActive));
        QVERIFY(scm::exists(name, &error));

        // The same report with the service's process id is accepted. The process is still running,
        // yet the service is gone and its name can be created again.
        QVERIFY(database.reportStopped(name, record.processId, &error));
        QVERIFY(host::isProcessRunning(record.processId));
        QVERIFY(!scm::exists(name, &error));
        scm::ServiceConfig next;
        next.name = name;
        next.commandLine = "sleep 600";
        QVERIFY(scm::create(next, &error));
    }
};

QTEST_GUILESS_MAIN(TestServiceControlManager)
#include "test_servicecontrolmanager.moc"
