#pragma once

#include <QSslConfiguration>

class Deployment;

// Whom the client trusts on TLS connections. Verification is always on.
namespace BackendTrust {

// For the backend: the deployment's CA alone, or the system's CAs when the
// deployment names no CA file. An unreadable CA file trusts nobody.
QSslConfiguration backendConfiguration(const Deployment& deployment);

// For public addresses such as the internet check: the system's CAs plus the
// deployment's CA.
QSslConfiguration publicConfiguration(const Deployment& deployment);

} // namespace BackendTrust
