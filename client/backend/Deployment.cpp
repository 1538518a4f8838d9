/*
 * Reads one INI file into the deployment's fixed values, each with a default when the file or key
 * is missing. The constructor takes text keys directly, checks ports through portFrom() and turns
 * the credential key text into a 64-bit key through credentialKeyFrom(). current() builds a single
 * instance from the application folder's file on first use and returns it for the rest of the
 * process.
 */
#include "Deployment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtEndian>

namespace {

const quint64 defaultCredentialKey = Q_UINT64_C(0x5a3c91e47b2d06f8);

// The first eight bytes of the text's SHA-256 digest: any key text of the
// deployment gives a well-spread 64-bit key.
quint64 credentialKeyFrom(const QString& text)
{
    // An empty or missing key text gives the fixed key, so stores written without a key text stay
    // readable.
    if (text.isEmpty())
        return defaultCredentialKey;
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    // Big-endian keeps the result independent of the machine's byte order.
    const quint64 key = qFromBigEndian<quint64>(digest.constData());
    // CredentialCipher treats 0 as "no key" and refuses to work, so a digest whose first eight
    // bytes are zero falls back to the fixed key.
    return key == 0 ? defaultCredentialKey : key;
}

quint16 portFrom(const QSettings& file, const QString& key, quint16 fallback)
{
    if (!file.contains(key))
        return fallback;
    bool ok = false;
    const uint port = file.value(key).toUInt(&ok);
    // The range is 1 to 65535. For example, "70000" and "abc" both warn and keep the fallback.
    if (!ok || port == 0 || port > 65535) {
        qWarning().noquote()
            << QStringLiteral("Deployment: Invalid port in '%1', using %2").arg(key).arg(fallback);
        return fallback;
    }
    return quint16(port);
}

} // namespace

Deployment::Deployment(const QString& iniFile)
{
    const QSettings file(iniFile, QSettings::IniFormat);
    const auto text = [&file](const char* key, const QString& fallback = QString()) {
        return file.value(QLatin1String(key), fallback).toString();
    };
    m_dataHost = text("Backend/dataHost", QStringLiteral("data.orvanevpn.invalid"));
    m_accountHost = text("Backend/accountHost", QStringLiteral("account.orvanevpn.invalid"));
    m_feedbackHost = text("Backend/feedbackHost", QStringLiteral("feedback.orvanevpn.invalid"));
    // m_port already holds its member default 443 here, so it serves as the fallback.
    m_port = portFrom(file, QStringLiteral("Backend/port"), m_port);
    m_validationToken = text("Backend/validationToken");
    m_feedbackToken = text("Backend/feedbackToken");
    m_internetCheckAddress = text("Backend/internetCheckAddress", QStringLiteral("https://www.example.com/"));
    const QString caFile = text("Backend/caFile");
    if (!caFile.isEmpty())
        m_caFile = QFileInfo(QFileInfo(iniFile).dir(), caFile).absoluteFilePath();
    m_credentialKey = credentialKeyFrom(text("Credentials/key"));
    m_wireGuardServerPublicKey = text("WireGuard/serverPublicKey");
    m_wireGuardServerPort = portFrom(file, QStringLiteral("WireGuard/serverPort"), m_wireGuardServerPort);
    m_updateListAddress = text("Update/listAddress");
    m_resolverIdentityName = text("Checks/resolverIdentityName");
}

const Deployment& Deployment::current()
{
    // A function-local static is built once, on the first call, even with concurrent callers.
    static const Deployment deployment(defaultFile());
    return deployment;
}

QString Deployment::defaultFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/deployment.ini");
}
