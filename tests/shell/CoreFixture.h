#pragma once

// Shared by the VPN core tests: the core in an emulated host with two adapters,
// its settings in a temporary store, the runner service played by
// FakeRunnerService (which answers the kill switch tool and the DNS helper at
// once unless a test holds them back), and the protocol clients played by
// StandInClient, which reports what a test tells it to.

#include "DnsHelperFixture.h"
#include "FakeRunnerService.h"
#include "FreePorts.h"
#include "GeneralSettings.h"
#include "KillSwitchController.h"
#include "NetworkApi.h"
#include "ServiceController.h"
#include "ServiceReply.h"
#include "VpnClient.h"
#include "VpnCore.h"
#include "WireGuardAccountData.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace CoreTest {

// WaitMs bounds every wait in the fixture; ReconnectDelayMs is handed to the core so reconnects
// happen quickly.
const int WaitMs = 10000;
const int ReconnectDelayMs = 50;
const QString ethernetId = DnsTest::ethernetId;
const QString wifiId = DnsTest::wifiId;

// A protocol client that starts nothing: connecting reports Connecting, and a
// test makes it report the rest.
class StandInClient : public VpnClient
{
public:
    // The protocol is kept only to answer supportsKillSwitch.
    StandInClient(NetworkProtocol::Value protocol, QObject* parent)
        : VpnClient(QStringLiteral("standin"), 0, parent), m_protocol(protocol)
    {
        setObjectName(QStringLiteral("StandInClient"));
    }

    // Counts the call, clears any earlier disconnect request and moves to Connecting; it always
    // returns true, so any failure comes from what a test reports later.
    bool connectToServer() override
    {
        ++connectCalls;
        m_disconnectRequested = false;
        setState(ConnectionState::Connecting, QString(), false);
        return true;
    }

    // Disconnecting is reported only from Connecting or Connected; from other states the call is
    // counted and flagged but the state stays.
    bool disconnectFromServer() override
    {
        ++disconnectCalls;
        m_disconnectRequested = true;
        if (state() == ConnectionState::Connecting || state() == ConnectionState::Connected)
            setState(ConnectionState::Disconnecting, QString(), false);
        return true;
    }

    bool supportsKillSwitch() const override { return m_protocol != NetworkProtocol::WireGuard; }
    // Empty paths and no transition lines, since nothing is ever launched.
    QString executablePath() const override { return QString(); }
    QString configTemplatePath() const override { return QString(); }
    QStringList transitionLines() const override { return {}; }

    // Unlike a real client, also reports the state it is in.
    void report(ConnectionState::Id state, const QString& text = QString(), bool critical = false)
    {
        // m_state is set before emitting, so state() already agrees with the signal; the text goes
        // out both as the message and as the last argument.
        m_state = state;
        emit connectionStateChanged(state, text, critical, text);
    }
    // The tunnel program ended with exitCode, as the runner service reports it.
    void endProgram(int exitCode) { onTunnelProcessEnded(exitCode); }
    void pushDns(const QString& server)
    {
        // The pushed server forms the first DnsSettings, and the second is empty.
        emit dnsServerAddressesPushed(DnsSettings({server}), DnsSettings());
    }
    void assignAddress(const QString& ip) { emit assignedInternalIp(ip); }

    // Raised by the overrides so tests can check how often the core called them.
    int connectCalls = 0;
    int disconnectCalls = 0;

private:
    const NetworkProtocol::Value m_protocol;
};

inline QString killSwitchEnable(const QString& server, const QString& local = QStringLiteral("local"))
{
    // Builds the exact start line the fake service receives for enabling the kill switch, with
    // each argument quoted; local defaults to "local".
    return QStringLiteral("start: \"%1\" \"enable\" \"all\" \"%2\" \"%3\"")
        .arg(KillSwitchController::toolPath(), server, local);
}

inline QString killSwitchDisable()
{
    return QStringLiteral("start: \"%1\" \"disable\" \"all\"").arg(KillSwitchController::toolPath());
}

inline QString dnsJob(const QString& mode, const QStringList& arguments = {})
{
    // Each element, helper path and mode included, is wrapped in double quotes, then all are
    // joined by single blanks: dnsJob("set", {"a"}) gives start: "<helper path>" "set" "a".
    QStringList quoted{DnsController::helperPath(), mode};
    quoted += arguments;
    for (QString& element : quoted)
        element = '"' + element + '"';
    return QStringLiteral("start: ") + quoted.join(' ');
}

class Fixture
{
public:
    Fixture()
    {
        // Must come before GeneralSettings is built, so that native user-scope settings land in
        // the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configFolder.path());
        // Failing to add either adapter marks the fixture invalid.
        m_valid =
            m_host.isValid() &&
            m_host.addAdapter(ethernetId, QStringLiteral("Ethernet"), 4, QStringLiteral("192.168.1.1")) &&
            m_host.addAdapter(wifiId, QStringLiteral("Wi-Fi"), 7, QStringLiteral("9.9.9.9"));

        GeneralSettings::Context context;
        context.wireGuardSupported = true;
        context.credentialKey = 42;
        context.translationsFolder = m_configFolder.path() + QStringLiteral("/translations");
        settings = std::make_unique<GeneralSettings>(context);
        settings->setUserName(QStringLiteral("demo"));
        settings->setPassword(QStringLiteral("secret"));
        settings->setNetworkProtocol(NetworkProtocol::OpenVpnUdp);
        settings->setUdpPortIndex(3);
        settings->setKillswitchEnabled(false);

        // The same port goes to the fake service and to the controller, so the two meet.
        const int port = findFreePortRun(1, 47500);
        service = std::make_unique<FakeRunnerService>(port);
        // answerOf reads the hold and exit-code fields when each command arrives, so a test may
        // change them after construction.
        service->answer = [this](const QString& command) { return answerOf(command); };
        controller = std::make_unique<ServiceController>(true, nullptr, port);
        // The signal spy's wait runs the event loop until the controller connects or WaitMs
        // passes.
        m_valid = m_valid && service->listening &&
                  QSignalSpy(controller.get(), &ServiceController::connected).wait(WaitMs);

        api = std::make_unique<NetworkApi>(Deployment(m_configFolder.path() + QStringLiteral("/none.ini")));
        // The API is stopped at once; start feeds the server list to the core directly instead.
        api->stop();
    }

    ~Fixture()
    {
        // The core goes first because it was given raw pointers to api and settings; the
        // controller goes before the service it is connected to.
        core.reset();
        api.reset();
        controller.reset();
        service.reset();
        settings.reset();
        // Cleared so the next test does not start with this test's WireGuard account data.
        wireGuardAccountData().clear();
    }

    bool isValid() const { return m_valid; }
    const DnsTest::Host& host() const { return m_host; }

    // Makes the core; the status store is read here, so seed it before.
    VpnCore* start()
    {
        core = std::make_unique<VpnCore>(api.get(), settings.get());
        core->setReconnectDelay(ReconnectDelayMs);
        core->setClientFactory([this](NetworkProtocol::Value protocol, QObject* parent) {
            auto* client = new StandInClient(protocol, parent);
            clients.append(client);
            return client;
        });
        // Forwards the fake service's started and finished lines to the core.
        QObject::connect(controller.get(), &ServiceController::processOutput, core.get(),
                         &VpnCore::onServiceControllerProcessOutput);
        // Hands over the three servers as if a list request had finished, then selects the Berlin
        // one.
        core->onRequestServerListFinished(servers());
        core->setVpnServerIp(QStringLiteral("10.0.0.1"), QStringLiteral("DE, Berlin"));
        return core.get();
    }

    static Servers servers()
    {
        return {server(QStringLiteral("10.0.0.1"), QStringLiteral("DE"), QStringLiteral("Berlin")),
                server(QStringLiteral("10.0.0.2"), QStringLiteral("DE"), QStringLiteral("Hamburg")),
                server(QStringLiteral("10.0.1.1"), QStringLiteral("NL"), QStringLiteral("Amsterdam"))};
    }

    static Server server(const QString& ip, const QString& countryCode, const QString& city)
    {
        Server server;
        server.ip = ip;
        server.id = ip;
        server.countryCode = countryCode;
        server.city = city;
        // The name comes from the country code, so DE gives de.lab.test and both German servers
        // share it.
        server.name = countryCode.toLower() + QStringLiteral(".lab.test");
        return server;
    }

    // Null when no client exists yet or when the newest one has been deleted.
    StandInClient* client() const { return clients.isEmpty() ? nullptr : clients.last().data(); }

    bool waitForClients(int count) const
    {
        // Needs at least count clients, with the newest still alive.
        return QTest::qWaitFor([&] { return clients.size() >= count && clients.last(); }, WaitMs);
    }

    bool waitForState(ConnectionState::Id state) const
    {
        return QTest::qWaitFor([&] { return core->connectionState() == state; }, WaitMs);
    }

    // Connects through a stand-in client that reports Connected at once.
    bool connect()
    {
        // Counts clients beforehand so that an older client cannot satisfy the wait; the state is
        // then read at once, without waiting.
        const int before = clients.size();
        core->connectToVpn();
        if (!waitForClients(before + 1))
            return false;
        client()->pushDns(QStringLiteral("172.16.0.1"));
        client()->report(ConnectionState::Connected);
        return core->connectionState() == ConnectionState::Connected;
    }

    // The commands the service received for a program ("killswitch.exe", "dns.exe").
    QStringList commandsFor(const QString& program) const
    {
        // Matches the program's name right after a slash and before a closing quote, so "dns.exe"
        // matches lines containing /dns.exe".
        return service->received.filter(QStringLiteral("/%1\"").arg(program));
    }

    // The kill switch tool ends with this code; held back, it does not end at all.
    int killSwitchExitCode = 0;
    bool holdKillSwitch = false;
    // Same rules as above, for the DNS helper.
    int dnsExitCode = 0;
    bool holdDns = false;

    std::unique_ptr<GeneralSettings> settings;
    std::unique_ptr<FakeRunnerService> service;
    std::unique_ptr<ServiceController> controller;
    std::unique_ptr<NetworkApi> api;
    std::unique_ptr<VpnCore> core;
    QList<QPointer<StandInClient>> clients;

private:
    QStringList answerOf(const QString& command)
    {
        // Each answered command gets a fresh process id, starting at 1001, which its started and
        // finished lines share.
        const int processId = ++m_lastProcessId;
        auto run = [processId](const QString& name, int exitCode) {
            return QStringList{QStringLiteral("started:%1,0,%2").arg(processId).arg(name),
                               QStringLiteral("finished:%1,%2,%3").arg(processId).arg(exitCode).arg(name)};
        };
        // A held tool gets no lines at all, so the core never sees it start or finish.
        if (command.contains(QStringLiteral("/killswitch.exe\"")) && !holdKillSwitch)
            return run(QStringLiteral("killswitch"), killSwitchExitCode);
        if (command.contains(QStringLiteral("/dns.exe\"")) && !holdDns)
            return run(QStringLiteral("dns"), dnsExitCode);
        // Any other command, and any held one, is given no answer lines.
        return {};
    }

    QTemporaryDir m_configFolder;
    DnsTest::Host m_host;
    bool m_valid = false;
    int m_lastProcessId = 1000;
};

} // namespace CoreTest
