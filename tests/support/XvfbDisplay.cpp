#include "XvfbDisplay.h"

#include "ScopedProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <signal.h>

namespace {

constexpr int FirstDisplay = 80;
constexpr int LastDisplay = 180;
// The window of trayer's that holds the embedded icons.
const QString trayPanel = QStringLiteral("(\"panel\" \"trayer\")");
const int TrayHostAttempts = 3;
const int TrayHostWaitMs = 20000;

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

XvfbDisplay::XvfbDisplay(bool withTrayHost)
{
    if (startServer() && withTrayHost)
        startTrayHost();
}

XvfbDisplay::~XvfbDisplay()
{
    m_trayHost.reset();
    m_server.reset();
}

bool XvfbDisplay::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty();
}

bool XvfbDisplay::trayHostInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty();
}

bool XvfbDisplay::isRunning() const
{
    return m_server && m_server->isRunning();
}

// Display numbers are shared by everything on the machine: a number whose lock
// another server holds makes Xvfb end at once, and the next one is tried.
// A display is taken while the process of its lock file lives. A server that was
// killed leaves its lock behind; Xvfb itself takes such a stale lock over.
static bool displayTaken(int number)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    bool isNumber = false;
    const pid_t owner = pid_t(lock.readAll().trimmed().toLongLong(&isNumber));
    if (!isNumber || owner <= 0)
        return true;
    return ::kill(owner, 0) == 0 || errno != ESRCH;
}

bool XvfbDisplay::startServer()
{
    if (!isInstalled())
        return false;
    for (int number = FirstDisplay; number <= LastDisplay; ++number) {
        if (displayTaken(number))
            continue;
        const QString name = QStringLiteral(":%1").arg(number);
        auto server = std::make_unique<ScopedProcess>(
            QStringLiteral("Xvfb"),
            QStringList{name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (waitFor([&] { return !server->isRunning() || QFile::exists(socket); }, 5000) &&
            server->isRunning()) {
            m_name = name;
            m_server = std::move(server);
            return true;
        }
    }
    return false;
}

bool XvfbDisplay::startTrayHost()
{
    if (!trayHostInstalled())
        return false;
    // On a loaded machine trayer now and then gives up on a display that has
    // only just come up; a tray host that ended without its panel gets another try.
    for (int attempt = 0; attempt < TrayHostAttempts; ++attempt) {
        // ScopedProcess starts at once, so the display travels in the command line.
        m_trayHost = std::make_unique<ScopedProcess>(
            QStringLiteral("sh"),
            QStringList{QStringLiteral("-c"), QStringLiteral("DISPLAY=%1 exec trayer --edge top "
                                                             "--align right --widthtype request "
                                                             "--height 24 --SetDockType false")
                                                  .arg(m_name)});
        bool ended = false;
        const bool shown =
            waitFor([&] { return (ended = m_trayHost->waitForEnd(0)) || windowTree().contains(trayPanel); },
                    TrayHostWaitMs);
        if (!ended)
            return shown;
    }
    return false;
}

QProcessEnvironment XvfbDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

QString XvfbDisplay::windowTree() const
{
    return run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, environment());
}

bool XvfbDisplay::trayHolds(const QString& windowClass) const
{
    const QStringList lines = windowTree().split(QLatin1Char('\n'));
    int panel = 0;
    while (panel < lines.size() && !lines.at(panel).contains(trayPanel))
        ++panel;
    const auto indentation = [](const QString& line) { return line.size() - line.trimmed().size(); };
    for (int i = panel + 1; i < lines.size() && indentation(lines.at(i)) > indentation(lines.at(panel));
         ++i) {
        if (lines.at(i).contains(QStringLiteral("(\"%1\"").arg(windowClass)))
            return true;
    }
    return false;
}

bool XvfbDisplay::waitForTrayHost(int timeoutMs) const
{
    return waitFor([this] { return windowTree().contains(trayPanel); }, timeoutMs);
}
