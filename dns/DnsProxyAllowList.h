#pragma once

#include <QString>
#include <QStringList>

// The names the DNS proxy lets through although its block list names them:
// "allowed-names.txt" in the proxy's folder, one "=name" line each (that name
// only, not the names below it). The proxy reads the file again when it changes,
// so an entry takes effect without a restart; the file stays between runs.
namespace DnsProxyAllowList {

QString filePath();
// The names on the list, in the file's order.
QStringList names();
// Adds a host name (once); false with a logged reason when it is no host name or
// the file cannot be written. The file is replaced whole, never half-written.
bool add(const QString& name);

} // namespace DnsProxyAllowList
