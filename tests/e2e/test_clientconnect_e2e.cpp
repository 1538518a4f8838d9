#include "LabClient.h"

#include <QtTest>

#include <memory>

namespace {

// The lab's first server, and the tunnel addresses its OpenVPN UDP server hands out.
const QString LabCity = QStringLiteral("Amsterdam");
const QString UdpTunnelPrefix = QStringLiteral("10.8.0.");
// The runner service starts openvpn, the kill switch and the DNS helper.
constexpr int ConnectTimeoutMs = 90000;
constexpr int StepTimeoutMs = 30000;

} // namespace

// A person connecting through the client's real window in the lab: the real
// client, runner service and tunnel programs, real clicks and keystrokes. One run
// of the client: log in, pick the lab's server, connect, watch, disconnect.
class ClientConnectEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectShowsTimeTrafficAndTheNewAddress();

private:
    QString figure(const QString& caption);

    std::unique_ptr<LabClient> m_client;
};

void ClientConnectEndToEnd::initTestCase()
{
    const QString reason = LabClient::unavailableReason();
    if (!reason.isEmpty())
        QSKIP(qPrintable(reason));
    m_client = std::make_unique<LabClient>();
    QVERIFY2(m_client->start(), qPrintable(m_client->errorText()));
}

// The value of one figure of the traffic row.
QString ClientConnectEndToEnd::figure(const QString& caption)
{
    return m_client->ui()
        .value(UiDriver::accessibleName(caption + QLatin1Char(' '), true), QStringLiteral("value"))
        .toString();
}

void ClientConnectEndToEnd::connectShowsTimeTrafficAndTheNewAddress()
{
    UiDriver& ui = m_client->ui();
    QVERIFY2(m_client->logIn(), qPrintable(m_client->logText()));
    // Before: the backend on the lab host sees the client namespace's own address.
    QTRY_COMPARE_WITH_TIMEOUT(m_client->shownAddress(), m_client->labValue(QStringLiteral("client-address")),
                              StepTimeoutMs);
    QVERIFY2(m_client->chooseServer(LabCity), qPrintable(m_client->logText()));

    const QJsonObject switchOn = UiDriver::accessibleName(QStringLiteral("Switch ON"));
    const QJsonObject switchOff = UiDriver::accessibleName(QStringLiteral("Switch OFF"));
    QVERIFY(ui.click(switchOn));
    QTRY_VERIFY2_WITH_TIMEOUT(ui.isShown(UiDriver::text(QStringLiteral("Protected"))),
                              qPrintable(m_client->logText()), ConnectTimeoutMs);
    QVERIFY(ui.isShown(switchOff));

    // The online time runs, traffic is counted, and the backend, reached through
    // the tunnel, sees the VPN side's address.
    QTRY_VERIFY_WITH_TIMEOUT(m_client->shownAddress().startsWith(UdpTunnelPrefix), StepTimeoutMs);
    const QString onlineTime = figure(QStringLiteral("Connection time"));
    QTRY_VERIFY_WITH_TIMEOUT(figure(QStringLiteral("Connection time")) != onlineTime, StepTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(figure(QStringLiteral("Received")).toDouble() > 0, StepTimeoutMs);
    QVERIFY(figure(QStringLiteral("Sent")).toDouble() > 0);

    QVERIFY(ui.click(switchOff));
    QTRY_VERIFY2_WITH_TIMEOUT(ui.isShown(UiDriver::text(QStringLiteral("Not protected"))),
                              qPrintable(m_client->logText()), StepTimeoutMs);
    QVERIFY(ui.isShown(switchOn));
    QTRY_COMPARE_WITH_TIMEOUT(m_client->shownAddress(), m_client->labValue(QStringLiteral("client-address")),
                              StepTimeoutMs);
}

QTEST_GUILESS_MAIN(ClientConnectEndToEnd)
#include "test_clientconnect_e2e.moc"
