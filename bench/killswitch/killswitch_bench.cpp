// Time of one killswitch.exe run, from start to exit, in a network namespace of
// the bench's own: putting the block up, replacing it (enable while enabled, the
// server change), and lifting it. The tool is started directly inside the
// namespace, so "ip netns exec" adds nothing to the figures. A run of /bin/true
// started the same way shows what starting any process costs on this machine.

#include "Median.h"
#include "NetworkNamespace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const QString Tool = QStringLiteral(ORVANE_APP_DIR "/killswitch.exe");

// Milliseconds for one run, -1 when it failed.
qint64 timedRun(const QStringList& arguments, const QString& program = Tool)
{
    QProcess tool;
    QElapsedTimer timer;
    timer.start();
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return -1;
    return timer.elapsed();
}

void report(const char* step, const QVector<qint64>& samples)
{
    std::printf("%-10s %10.1f %10lld %10lld\n", step, median(samples),
                *std::min_element(samples.begin(), samples.end()),
                *std::max_element(samples.begin(), samples.end()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 21;
    if (::geteuid() != 0) {
        std::fprintf(stderr, "The kill switch bench needs root (a network namespace)\n");
        return 1;
    }
    NetworkNamespace space(QStringLiteral("ks-bench"));
    const NetworkNamespace::Entered inside(space);
    if (!space.isValid() || !inside.isInside()) {
        std::fprintf(stderr, "Cannot make the bench's network namespace\n");
        return 1;
    }

    QVector<qint64> enable, replace, disable, baseline;
    for (int round = 0; round < rounds; ++round) {
        baseline << timedRun({}, QStringLiteral("/bin/true"));
        const qint64 up = timedRun({"enable", "all", "198.51.100.1", ""});
        const qint64 changed = timedRun({"enable", "all", "198.51.100.3", "local"});
        const qint64 down = timedRun({"disable", "all"});
        if (up < 0 || changed < 0 || down < 0) {
            std::fprintf(stderr, "round %d failed\n", round);
            return 1;
        }
        enable << up;
        replace << changed;
        disable << down;
    }
    std::printf("%d rounds\n%-10s %10s %10s %10s\n", rounds, "step", "median ms", "min ms", "max ms");
    report("enable", enable);
    report("replace", replace);
    report("disable", disable);
    report("/bin/true", baseline);
    return 0;
}
