#pragma once

#include <QHostAddress>
#include <QString>
#include <QVariantMap>
#include <QVector>

// An address and port, "127.0.0.1:53" or "[::1]:53".
struct Endpoint
{
    QHostAddress address;
    quint16 port = 0;

    static bool parse(const QString& text, Endpoint* endpoint);
    QString text() const;
};

// The settings of dnscrypt-proxy.toml this proxy acts on. Relative file names are
// taken relative to the configuration file's folder, as the proxy does. The
// upstream servers are a key of this stand-in's own, "winhost_upstreams", since
// the proxy itself would refuse an unknown key: without it queries go to the
// VPN's DNS server, 172.16.0.1:53 (the proxy only runs while a tunnel is up).
class ProxySettings
{
public:
    // False, with a message, when the file cannot be read or a needed value is wrong.
    bool load(const QString& configFile, QString* error);

    QVector<Endpoint> listenAddresses;
    QVector<Endpoint> upstreams;
    // Empty when the setting is absent.
    QString logFile;
    QString blockedNamesFile;
    QString allowedNamesFile;
    QString blockedLogFile;
    QString queryLogFile;
    int timeoutMs = 5000;
    int maxClients = 250;

private:
    // The file of the setting key, in the configuration's folder; false with an
    // error when the setting names a path instead of a file name.
    bool filePath(const QVariantMap& values, const QString& key, QString* path, QString* error) const;

    QString m_folder;
};
