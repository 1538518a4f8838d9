#pragma once

#include <QString>
#include <QtGlobal>

// The values that belong to a deployment of the client rather than to the
// program: the backend's hosts, port and tokens, the CA the client trusts for
// the backend's TLS, the internet-check address, the key of the stored
// credentials, the WireGuard server key and the update list. They are read
// from "deployment.ini" in the application folder (lab/make-deployment writes
// one for the lab):
//
//   [Backend]
//   dataHost=api.example.net
//   accountHost=account.example.net
//   feedbackHost=feedback.example.net
//   port=8443
//   caFile=backend-ca.crt             ; relative to the file's folder
//   validationToken=...
//   feedbackToken=...
//   internetCheckAddress=https://www.example.com/
//   [Credentials]
//   key=...                           ; any text; the 64-bit key is derived from it
//   [WireGuard]
//   serverPublicKey=...
//   serverPort=55888
//   [Update]
//   listAddress=https://.../Updates.xml
//   [Checks]
//   resolverIdentityName=whoami.example.net ; the provider's resolvers answer it
//                                           ; with their own address
//   [Features]
//   hasDnsProxy=true                  ; read by Brand::currentTraits, not here
//
// Every value has a default, used when the file or the key is missing: hosts
// under the reserved ".invalid" domain, port 443, no CA file (the system's CAs),
// empty tokens, server key and resolver identity name, https://www.example.com/ for the internet check,
// WireGuard port 55888, no update list and a fixed credential key. Stores
// written with another credential key read as empty credentials.
class Deployment
{
public:
    // The values from the given file, defaults where it has none.
    explicit Deployment(const QString& iniFile);

    // The application folder's deployment.ini, read once per process.
    static const Deployment& current();
    static QString defaultFile();

    QString dataHost() const { return m_dataHost; }
    QString accountHost() const { return m_accountHost; }
    QString feedbackHost() const { return m_feedbackHost; }
    quint16 port() const { return m_port; }
    QString validationToken() const { return m_validationToken; }
    QString feedbackToken() const { return m_feedbackToken; }
    // Absolute path, or empty when no CA file is named.
    QString caFile() const { return m_caFile; }
    QString internetCheckAddress() const { return m_internetCheckAddress; }
    quint64 credentialKey() const { return m_credentialKey; }
    QString wireGuardServerPublicKey() const { return m_wireGuardServerPublicKey; }
    quint16 wireGuardServerPort() const { return m_wireGuardServerPort; }
    QString updateListAddress() const { return m_updateListAddress; }
    // The name whose answer is the address of the resolver that answered; empty
    // when the deployment has none (the DNS check then cannot be made).
    QString resolverIdentityName() const { return m_resolverIdentityName; }

private:
    QString m_dataHost;
    QString m_accountHost;
    QString m_feedbackHost;
    quint16 m_port = 443;
    QString m_validationToken;
    QString m_feedbackToken;
    QString m_caFile;
    QString m_internetCheckAddress;
    quint64 m_credentialKey = 0;
    QString m_wireGuardServerPublicKey;
    quint16 m_wireGuardServerPort = 55888;
    QString m_updateListAddress;
    QString m_resolverIdentityName;
};
