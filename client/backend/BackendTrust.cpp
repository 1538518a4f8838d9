/*
 * Builds TLS configurations from Qt's default with peer verification forced on. When the
 * deployment names a PEM CA file, its certificates replace the CA list for the backend and join
 * the system list for public addresses.
 */
#include "BackendTrust.h"

#include "Deployment.h"

#include <QDebug>
#include <QSslCertificate>

namespace {

QList<QSslCertificate> deploymentCertificates(const Deployment& deployment)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(deployment.caFile(), QSsl::Pem);
    // Both configurations are still built after this failure; it is only logged.
    if (certificates.isEmpty())
        qCritical().noquote()
            << QStringLiteral("BackendTrust: Cannot read the backend CA '%1'").arg(deployment.caFile());
    return certificates;
}

} // namespace

namespace BackendTrust {

QSslConfiguration backendConfiguration(const Deployment& deployment)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // With no CA file named, the default configuration's CAs stay in place.
    if (!deployment.caFile().isEmpty())
        configuration.setCaCertificates(deploymentCertificates(deployment));
    return configuration;
}

QSslConfiguration publicConfiguration(const Deployment& deployment)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // An unreadable CA file leaves only the system CAs here.
    if (!deployment.caFile().isEmpty())
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() +
                                        deploymentCertificates(deployment));
    return configuration;
}

} // namespace BackendTrust
