#include "ClientProcess.h"
#include "LabBackendProcess.h"
#include "TestFiles.h"
#include "UiDriver.h"

#include <QtTest>

#include <memory>

namespace {

constexpr int SkipExitCode = 77;
// Login, server list and feedback go through the lab backend over HTTPS.
constexpr int BackendAnswerMs = 20000;

QString feedbackFolder(const QTemporaryDir& work)
{
    return work.filePath(QStringLiteral("feedback"));
}

} // namespace

// What a person does with the client, done through its real window: real clicks
// and keystrokes on the client's display, against the lab backend on loopback.
// Each test is one run of the client (or two where a restart is the point).
class ClientFlowsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loginSearchSettingsFeedbackAndLogout();
    void newVersionWindowStartsTheUpdater();
    void themeEditorSavesAnEditedColour();

private:
    // A client with its driver; the driver is set once the login page shows,
    // and stays null when the machine cannot run the client (skipped).
    struct Run
    {
        std::unique_ptr<ClientProcess> client;
        std::unique_ptr<UiDriver> ui;
    };
    void startClient(const ClientProcess::World& world, Run* run);
    void logIn(UiDriver& ui, const QString& password);
    bool dismissed(UiDriver& ui, const QString& accessibleName);

    QTemporaryDir m_work;
    std::unique_ptr<LabBackendProcess> m_backend;
};

#define START_CLIENT(run, world)                                                                             \
    Run run;                                                                                                 \
    startClient(world, &run);                                                                                \
    if (!run.ui)                                                                                             \
        return;

void ClientFlowsTest::initTestCase()
{
    if (!UiDriver::inputToolInstalled())
        QSKIP("xdotool is not installed");
    m_backend = std::make_unique<LabBackendProcess>(
        QStringLiteral(LAB_BACKEND_PROGRAM),
        QStringList{QStringLiteral("--deployment=" ORVANE_DEPLOYMENT_DIR),
                    QStringLiteral("--feedback-folder=") + feedbackFolder(m_work),
                    QStringLiteral("--update-version=99.0.0")});
    QVERIFY2(m_backend->isRunning(), m_backend->startOutput().constData());
}

void ClientFlowsTest::startClient(const ClientProcess::World& world, Run* run)
{
    run->client = std::make_unique<ClientProcess>(world);
    if (!run->client->unavailableReason().isEmpty())
        QSKIP(qPrintable(run->client->unavailableReason()));
    run->client->start();
    auto ui = std::make_unique<UiDriver>(run->client->display().name(), run->client->probeSocket());
    QTRY_VERIFY2_WITH_TIMEOUT(ui->isShown(UiDriver::accessibleName(QStringLiteral("Username"))),
                              qPrintable(run->client->logText()), 20000);
    run->ui = std::move(ui);
}

void ClientFlowsTest::logIn(UiDriver& ui, const QString& password)
{
    QVERIFY(ui.replaceText(UiDriver::accessibleName(QStringLiteral("Username")), QStringLiteral("demo")));
    QVERIFY(ui.replaceText(UiDriver::accessibleName(QStringLiteral("Password")), password));
    QVERIFY(ui.key(QStringLiteral("Return")));
}

// Whether the item has gone from the screen.
bool ClientFlowsTest::dismissed(UiDriver& ui, const QString& accessibleName)
{
    return QTest::qWaitFor([&] { return !ui.isShown(UiDriver::accessibleName(accessibleName)); },
                           BackendAnswerMs);
}

void ClientFlowsTest::loginSearchSettingsFeedbackAndLogout()
{
    ClientProcess::World world;
    world.backendPort = m_backend->port();
    START_CLIENT(run, world);
    UiDriver& ui = *run.ui;

    // A wrong password: the backend's own message on the login page.
    logIn(ui, QStringLiteral("wrong"));
    QTRY_VERIFY2_WITH_TIMEOUT(ui.isShown(UiDriver::text(QStringLiteral("Invalid username or password"))),
                              qPrintable(run.client->logText()), BackendAnswerMs);

    // The right one: the VPN page, with the public address and its location as
    // the backend sees them, and the server list loaded.
    logIn(ui, QStringLiteral("demo-password"));
    QVERIFY2(dismissed(ui, QStringLiteral("Username")), qPrintable(run.client->logText()));
    QTRY_VERIFY_WITH_TIMEOUT(
        ui.isShown(UiDriver::accessibleName(QStringLiteral("Your current IP 127.0.0.1"))), BackendAnswerMs);
    const QJsonObject location = UiDriver::accessibleName(QStringLiteral("Location: "), true);

    // Search "de" among all servers: Germany opened at its matching server (the
    // name "de1..."), and no other country.
    QVERIFY(ui.click(location));
    QVERIFY(ui.click(UiDriver::text(QStringLiteral("All"))));
    // The lab's three countries, each a row of its own until the search opens them.
    QTRY_COMPARE(
        ui.value(UiDriver::objectName(QStringLiteral("serverList")), QStringLiteral("count")).toInt(), 3);
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Search location"))));
    QVERIFY(ui.type(QStringLiteral("de")));
    const auto listed = [&](const QString& text) {
        return ui.isShown(UiDriver::within(UiDriver::text(text), QStringLiteral("serverList")));
    };
    QTRY_VERIFY(listed(QStringLiteral("Frankfurt")));
    QVERIFY(listed(QStringLiteral("Germany")));
    QCOMPARE(ui.value(UiDriver::objectName(QStringLiteral("serverList")), QStringLiteral("count")).toInt(),
             2);

    // Picking a server closes the list and makes it the location.
    QVERIFY(ui.click(UiDriver::text(QStringLiteral("Frankfurt"))));
    QTRY_VERIFY(
        ui.value(location, QStringLiteral("locationText")).toString().contains(QStringLiteral("Frankfurt")));

    // A setting changed on the settings page, kept when the page closes.
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Menu"))));
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Settings"))));
    const QJsonObject launchAtStart = UiDriver::accessibleName(QStringLiteral("Launch at system start"));
    // The settings page is made when first shown.
    QTRY_COMPARE(ui.value(launchAtStart, QStringLiteral("checked")), QVariant(false));
    QVERIFY(ui.click(launchAtStart));
    QTRY_COMPARE(ui.value(launchAtStart, QStringLiteral("checked")), QVariant(true));
    QVERIFY(ui.key(QStringLiteral("Escape")));

    // Feedback with the logs attached reaches the backend.
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Menu"))));
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Feedback"))));
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Email"))));
    QVERIFY(ui.type(QStringLiteral("tester@example.com")));
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Description"))));
    QVERIFY(ui.type(QStringLiteral("The flows test was here")));
    QCOMPARE(ui.value(UiDriver::accessibleName(QStringLiteral("Attach logs")), QStringLiteral("checked")),
             QVariant(true));
    QVERIFY(ui.click(UiDriver::objectName(QStringLiteral("submitButton"))));
    QVERIFY2(dismissed(ui, QStringLiteral("Description")), qPrintable(run.client->logText()));
    const QString stored = QDir(feedbackFolder(m_work)).filePath(QStringLiteral("feedback-1.json"));
    const QJsonObject feedback = QJsonDocument::fromJson(TestFiles::readFile(stored)).object();
    QCOMPARE(feedback[QStringLiteral("fields")][QStringLiteral("description")].toString(),
             QStringLiteral("The flows test was here"));
    // The ZIP names its files in the clear: the client's log and the settings copy.
    const QJsonArray files = feedback[QStringLiteral("files")].toArray();
    QVERIFY2(files.size() == 1, TestFiles::readFile(stored).constData());
    const QByteArray archive = TestFiles::readFile(files.first()[QStringLiteral("path")].toString());
    QVERIFY(archive.startsWith("PK\x03\x04"));
    QVERIFY(archive.contains(".log"));
    QVERIFY(archive.contains("_config_"));

    // Log out from the account dialog: the login page again.
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Menu"))));
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Account"))));
    QVERIFY(ui.click(UiDriver::text(QStringLiteral("Log out"))));
    QTRY_VERIFY(ui.isShown(UiDriver::accessibleName(QStringLiteral("Username"))));

    // The setting survives a restart of the client.
    QVERIFY(run.client->terminate());
    run.client->start();
    QTRY_VERIFY_WITH_TIMEOUT(ui.isShown(UiDriver::accessibleName(QStringLiteral("Username"))), 20000);
    logIn(ui, QStringLiteral("demo-password"));
    QVERIFY(dismissed(ui, QStringLiteral("Username")));
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Menu"))));
    QVERIFY(ui.click(UiDriver::accessibleName(QStringLiteral("Settings"))));
    QTRY_COMPARE(ui.value(launchAtStart, QStringLiteral("checked")), QVariant(true));
}

void ClientFlowsTest::newVersionWindowStartsTheUpdater()
{
    ClientProcess::World world;
    world.backendPort = m_backend->port();
    world.installedVersion = QStringLiteral("1.0.0");
    START_CLIENT(run, world);
    UiDriver& ui = *run.ui;

    // The check runs after the login and finds the lab's newer version.
    logIn(ui, QStringLiteral("demo-password"));
    const QJsonObject update = UiDriver::text(QStringLiteral("Update"));
    QTRY_VERIFY2_WITH_TIMEOUT(ui.isShown(update), qPrintable(run.client->logText()), BackendAnswerMs);
    QVERIFY(run.client->logText().contains(QStringLiteral("99.0.0")));

    QVERIFY(ui.click(update));
    QTRY_VERIFY_WITH_TIMEOUT(
        TestFiles::readFile(run.client->maintenanceToolRecord()).contains("\t--updater\t"), BackendAnswerMs);
    // The client may have quit before the record was seen.
    QProcess* process = run.client->latest();
    QVERIFY(process);
    QTRY_COMPARE_WITH_TIMEOUT(process->state(), QProcess::NotRunning, 15000);
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
}

// The designer's way: the editor beside the window lists the theme's sections
// and properties; a colour typed in is saved to the branding file beside the program.
void ClientFlowsTest::themeEditorSavesAnEditedColour()
{
    ClientProcess::World world;
    world.backendPort = m_backend->port();
    world.themeEditorMode = true;
    START_CLIENT(run, world);
    UiDriver& ui = *run.ui;

    QTRY_VERIFY(ui.isShown(UiDriver::text(QStringLiteral("VpnConnectionButton"))));
    const QJsonObject accent = UiDriver::accessibleName(QStringLiteral("Accent color"));
    QVERIFY(ui.replaceText(accent, QStringLiteral("#ff0000/#ff8080")));
    QVERIFY(ui.key(QStringLiteral("Return")));
    QVERIFY(ui.click(UiDriver::text(QStringLiteral("Save"))));
    const QString brandingFile = run.client->applicationFolder() + QStringLiteral("/theme/modern.ini");
    QTRY_VERIFY2(TestFiles::readFile(brandingFile).contains("accentColor=#ff0000/#ff8080"),
                 qPrintable(run.client->logText()));
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (!XvfbDisplay::isInstalled()) {
        qInfo("SKIP: Xvfb or xwininfo is not installed");
        return SkipExitCode;
    }
    ClientFlowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_clientflows.moc"
