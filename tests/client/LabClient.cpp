/*
 * Runs the client against the whole lab. start registers the demo account, serves the client
 * program, starts the lab and its backend, seeds the TAP adapter and brings up a display with a
 * tray host. startClient then launches the client inside the lab with the lab's, home's and
 * display's environment, sending stdout and stderr to one file. Once the login page shows, a
 * UiDriver over the probe socket drives it. Failures set m_error through fail and return false;
 * the destructor stops the client before the members tear down the display and then the lab.
 */
#include "LabClient.h"

#include "TestFiles.h"
#include "host/HostSeed.h"

#include <QtTest>

#include <csignal>

const QString LabClient::UserName = QStringLiteral("demo");
const QString LabClient::Password = QStringLiteral("demo-password");

namespace {

const QString ClientFileName = QStringLiteral("OrvaneVPN.exe");
// Login and server list go through the lab backend over HTTPS.
constexpr int BackendAnswerMs = 30000;
// Time allowed from the client's start until its login page shows.
constexpr int FirstFrameMs = 30000;
// Time to wait after a kill, once a SIGTERM has not ended the client.
constexpr int KillWaitMs = 5000;
const QString TapAdapterId = QStringLiteral("{11111111-0000-0000-0000-000000000012}");
constexpr int TapAdapterIndex = 12;

} // namespace

LabClient::LabClient() = default;

LabClient::~LabClient()
{
    // SIGTERM first, so the client can shut down on its own for up to 30 s; kill only if it is
    // still running after that.
    if (m_client.state() != QProcess::NotRunning && !terminate(30000)) {
        m_client.kill();
        m_client.waitForFinished(KillWaitMs);
    }
}

QString LabClient::unavailableReason()
{
    // The checks run in order, and the first missing piece is the reason reported.
    const QString labReason = LabSession::unavailableReason();
    if (!labReason.isEmpty())
        return labReason;
    if (!XvfbDisplay::isInstalled())
        return QStringLiteral("Xvfb or xwininfo is not installed");
    if (!XvfbDisplay::trayHostInstalled())
        return QStringLiteral("trayer is not installed");
    if (!UiDriver::inputToolInstalled())
        return QStringLiteral("xdotool is not installed");
    return QString();
}

bool LabClient::start()
{
    // The account and the served program are registered before m_lab.start(). The backend listens
    // on the lab host address that the lab reports.
    m_lab.addAccount(UserName, Password);
    m_lab.serveClientProgram(ClientFileName);
    if (!m_lab.start() || !m_lab.startBackend(QStringLiteral(LAB_BACKEND_PROGRAM),
                                              labValue(QStringLiteral("lab-host-address"))))
        return fail(m_lab.errorText());
    // The TAP adapter the installer leaves, without which the client refuses to start.
    if (!host::HostSeed::addAdapter(host::HostSeed::tapAdapter(TapAdapterId, TapAdapterIndex)))
        return fail(QStringLiteral("Cannot seed the TAP adapter"));
    // true asks for a tray host. Both the display and the tray host must be up before the client
    // starts.
    m_display = std::make_unique<XvfbDisplay>(true);
    if (!m_display->isRunning())
        return fail(QStringLiteral("The virtual display did not start"));
    if (!m_display->waitForTrayHost())
        return fail(QStringLiteral("The tray host did not start on the virtual display"));
    return startClient();
}

bool LabClient::startClient()
{
    if (!m_home.prepareRuntimeFolder())
        return fail(QStringLiteral("Cannot make the client's runtime folder"));
    // Variables in the home's set overwrite the lab's where both define one, so HOME, XDG and
    // DISPLAY-related values come from this client's home and display.
    QProcessEnvironment environment = m_lab.environment();
    environment.insert(m_home.environment(m_display->environment()));
    m_client.setProcessEnvironment(environment);
    // stdout truncates the file and stderr appends to it, so both streams end up in the one output
    // file that logText reads.
    m_client.setStandardOutputFile(m_home.path() + QStringLiteral("/output"));
    m_client.setStandardErrorFile(m_home.path() + QStringLiteral("/output"), QIODevice::Append);
    m_lab.startInside(m_client, m_lab.applicationFolder() + QLatin1Char('/') + ClientFileName);
    if (!m_client.waitForStarted())
        return fail(QStringLiteral("Cannot start the client"));
    // Made only after the client has started, since the probe socket exists only once the client
    // opens it.
    m_ui = std::make_unique<UiDriver>(m_display->name(), m_home.probeSocket());
    // The Username field showing marks the login page as ready; on timeout the log and output go
    // into the error.
    if (!QTest::qWaitFor([&] { return m_ui->isShown(UiDriver::accessibleName(QStringLiteral("Username"))); },
                         FirstFrameMs))
        return fail(QStringLiteral("The login page did not show:\n") + logText());
    return true;
}

QString LabClient::logText() const
{
    // The log files come first, then the captured stdout and stderr.
    return m_home.logText() +
           QString::fromUtf8(TestFiles::readFile(m_home.path() + QStringLiteral("/output")));
}

bool LabClient::logIn()
{
    const QJsonObject userField = UiDriver::accessibleName(QStringLiteral("Username"));
    // Stops at the first input that fails, and then does not wait for the backend.
    const bool typed = m_ui->replaceText(userField, UserName) &&
                       m_ui->replaceText(UiDriver::accessibleName(QStringLiteral("Password")), Password) &&
                       m_ui->key(QStringLiteral("Return"));
    // The login page covers the VPN page until the backend has said yes.
    return typed && QTest::qWaitFor([&] { return !m_ui->isShown(userField); }, BackendAnswerMs);
}

bool LabClient::chooseServer(const QString& city)
{
    // Matches on part of the name, since the location button's accessible name carries the current
    // location after "Location: ".
    const QJsonObject location = UiDriver::accessibleName(QStringLiteral("Location: "), true);
    // Limited to serverList, so the city's text elsewhere, such as in the location label, cannot
    // be the row clicked.
    const QJsonObject row = UiDriver::within(UiDriver::text(city), QStringLiteral("serverList"));
    // The search opens the city's country in the list.
    return m_ui->click(location, BackendAnswerMs) && m_ui->click(UiDriver::text(QStringLiteral("All"))) &&
           m_ui->click(UiDriver::accessibleName(QStringLiteral("Search location"))) && m_ui->type(city) &&
           m_ui->click(row, BackendAnswerMs) &&
           QTest::qWaitFor(
               [&] {
                   return m_ui->value(location, QStringLiteral("locationText")).toString().contains(city);
               },
               BackendAnswerMs);
}

QString LabClient::shownAddress()
{
    // value is an invalid QVariant when the item is not shown, and that turns into an empty string
    // here.
    return m_ui
        ->value(UiDriver::accessibleName(QStringLiteral("Your current IP "), true), QStringLiteral("address"))
        .toString();
}

bool LabClient::terminate(int timeoutMs)
{
    // A client that has already ended counts as terminated.
    if (m_client.state() == QProcess::NotRunning)
        return true;
    ::kill(pid_t(m_client.processId()), SIGTERM);
    return m_client.waitForFinished(timeoutMs);
}

bool LabClient::fail(const QString& text)
{
    // Returns false, so callers can write return fail(...).
    m_error = text;
    return false;
}
