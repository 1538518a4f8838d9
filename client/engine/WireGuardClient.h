#pragma once

#include "VpnClient.h"
#include "WireGuardAccountData.h"

#include <QAbstractSocket>

class WireGuardLogger;

// Drives the WireGuard tunnel service program (wgkeeper) for one connection
// attempt: writes the tunnel configuration file, has the runner service install
// the tunnel with "--add" and remove it with "--remove", and follows the tunnel
// through the state and counter lines the tunnel service sends to the management
// server.
class WireGuardClient : public VpnClient
{
    Q_OBJECT

public:
    static constexpr int FirstManagementPort = 57557;
    static constexpr int ServerPort = 55888;
    static constexpr int KeepaliveSeconds = 25;
    // Numbered fall-back names run from the process-wide counter up to this.
    static constexpr int LastConfigFileNumber = 98;

    explicit WireGuardClient(QObject* parent = nullptr);
    ~WireGuardClient() override;

    // The tunnel configuration; empty when the account data is incomplete.
    static QString configText(const ConnectionParameters& parameters, const WireGuardAccountData& account);
    // "wg-" and the brand id, cut to 13 characters: "wg-orvanevpn".
    static QString configBaseName();
    // The configuration file to write in folder: the plain name when the old file
    // there can be removed, else the first free numbered name; empty when none is free.
    static QString freeConfigFilePath(const QString& folder);
    // A size of a counter line: a number, a blank and B, KiB, MiB, GiB or TiB.
    static bool parseSize(const QString& text, quint64* bytes);

    QString errorText() const { return m_errorText; }
    QString tunnelName() const { return m_tunnelName; }

public slots:
    bool connectToServer() override;
    bool disconnectFromServer() override;
    bool supportsKillSwitch() const override;
    bool prepareConfig() override;
    QString configFilePath() const override;
    QString executablePath() const override;
    QString configTemplatePath() const override;
    QStringList transitionLines() const override;
    bool sendQuit() override;

    void onReadyReadDataFromManagementInterface();
    void onSocketError(QAbstractSocket::SocketError error);
    void onWireGuardLoggerLineReaded(QString line);
    void onWireGuardProcessFinished(int exitCode);
    void onWireGuardProcessStarted();

private:
    bool failToStart(const QString& text);

protected:
    // False when reading should stop for this pass.
    bool handleStatusLine(const QString& line);

private:
    bool updateByteCount(const QString& line);
    void handleErrorState(const QString& line);
    void handleConnected();

    QString m_configFilePath;
    // "--remove" was sent for the tunnel of m_configFilePath.
    bool m_removeSent = false;
    QString m_tunnelName;
    QString m_ringLogPath;
    WireGuardLogger* m_logger = nullptr;
};
