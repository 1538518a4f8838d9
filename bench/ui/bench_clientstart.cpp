// The client program as a user starts it, under its own Xvfb, against the lab
// backend serving a feed of 10 000 servers: time from the start of the process to
// the first frame (the splash or, when the start-up work is already done, the
// login page; the probe sees them only once the window shows), to the login page
// on the screen, and the resident memory once the user has logged in, the server list has
// loaded and the client has been idle for a while. Median of a few starts.
// Run by hand: build/bench/ui/bench_clientstart [starts]
#include "ClientProcess.h"
#include "GeneratedServers.h"
#include "LabBackendProcess.h"
#include "Median.h"
#include "TestFiles.h"
#include "UiDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

constexpr int ServerCount = 10000;
// Idle time before the memory is read: the pings and the first redraws are over.
constexpr int IdleMs = 5000;

qint64 residentKilobytes(qint64 pid)
{
    const QByteArray status = TestFiles::readFile(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

struct Sample
{
    qint64 firstFrameMs = -1;
    qint64 loginShownMs = -1;
    qint64 loadedMs = -1;
    qint64 startRssKb = 0;
    qint64 rssKb = 0;
};

Sample measureOneStart(int backendPort)
{
    Sample sample;
    ClientProcess::World world;
    world.backendPort = backendPort;
    ClientProcess client(world);
    if (!client.unavailableReason().isEmpty()) {
        fprintf(stderr, "cannot run the client: %s\n", qPrintable(client.unavailableReason()));
        return sample;
    }
    UiDriver ui(client.display().name(), client.probeSocket());
    const QJsonObject userField = UiDriver::accessibleName(QStringLiteral("Username"));
    const QJsonObject splash = UiDriver::accessibleName(QStringLiteral("Starting Orvane VPN"));
    QElapsedTimer clock;
    clock.start();
    QProcess* process = client.start();
    if (!QTest::qWaitFor([&] { return ui.isShown(splash) || ui.isShown(userField); }, 60000))
        return sample;
    sample.firstFrameMs = clock.elapsed();
    if (!QTest::qWaitFor([&] { return ui.isShown(userField); }, 60000))
        return sample;
    sample.loginShownMs = clock.elapsed();
    sample.startRssKb = residentKilobytes(process->processId());

    ui.click(userField);
    ui.type(QStringLiteral("demo"));
    ui.click(UiDriver::accessibleName(QStringLiteral("Password")));
    ui.type(QStringLiteral("demo-password"));
    ui.key(QStringLiteral("Return"));
    // The login page covers the VPN page until the backend has said yes.
    if (!QTest::qWaitFor([&] { return !ui.isShown(userField); }, 30000))
        return sample;
    // The server list page shows the list's rows once the feed has been read.
    ui.click(UiDriver::accessibleName(QStringLiteral("Location: "), true), 30000);
    ui.click(UiDriver::text(QStringLiteral("All")));
    const QJsonObject list = UiDriver::objectName(QStringLiteral("serverList"));
    if (!QTest::qWaitFor([&] { return ui.value(list, QStringLiteral("count")).toInt() > 0; }, 60000)) {
        fprintf(stderr, "the server list did not show; the client's log ends:\n%s\n",
                qPrintable(client.logText().right(3000)));
        return sample;
    }
    sample.loadedMs = clock.elapsed();
    ui.key(QStringLiteral("Escape"));
    QTest::qWait(IdleMs);
    sample.rssKb = residentKilobytes(process->processId());
    return sample;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    QTemporaryDir work;
    const QString feed = work.filePath(QStringLiteral("serverinfo.xml"));
    TestFiles::writeFile(feed, generatedFeed(ServerCount).toUtf8());
    LabBackendProcess backend(
        QStringLiteral(LAB_BACKEND_PROGRAM),
        {QStringLiteral("--deployment=" ORVANE_DEPLOYMENT_DIR), QStringLiteral("--feed=") + feed});
    if (!backend.isRunning()) {
        fprintf(stderr, "the lab backend did not start: %s\n", backend.startOutput().constData());
        return 1;
    }

    QVector<qint64> firstFrames, loginShown, loaded, rss;
    for (int i = 0; i < starts; ++i) {
        const Sample sample = measureOneStart(backend.port());
        if (sample.rssKb <= 0) {
            fprintf(stderr, "start %d did not get through (first frame %lld ms)\n", i + 1,
                    static_cast<long long>(sample.firstFrameMs));
            return 1;
        }
        printf("start %d: first frame %lld ms, login page %lld ms (RSS %.1f MB), server list shown %lld ms, "
               "idle RSS %.1f MB\n",
               i + 1, static_cast<long long>(sample.firstFrameMs),
               static_cast<long long>(sample.loginShownMs), sample.startRssKb / 1024.0,
               static_cast<long long>(sample.loadedMs), sample.rssKb / 1024.0);
        firstFrames << sample.firstFrameMs;
        loginShown << sample.loginShownMs;
        loaded << sample.loadedMs;
        rss << sample.rssKb;
    }
    printf("client with %d servers, median of %d starts: first frame %.0f ms (aim 1000), login page %.0f ms, "
           "idle RSS after the list loaded %.1f MB (aim 80)\n",
           ServerCount, starts, median(firstFrames), median(loginShown), median(rss) / 1024.0);
    return 0;
}
