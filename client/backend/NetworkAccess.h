#pragma once

class QNetworkAccessManager;
class QObject;

namespace NetworkAccess {

// A network access manager for one request, owned by owner. Network access is
// forced on: Qt's own guess of whether the machine is online must never hold a
// request back (it is often wrong behind VPN adapters).
QNetworkAccessManager* createManager(QObject* owner);

} // namespace NetworkAccess
