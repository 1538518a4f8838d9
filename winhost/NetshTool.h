#pragma once

#include <QStringList>

// netsh interface ipv4|ipv6 set|add dns ...: the static DNS servers of an adapter
// of the emulated host, kept where Windows keeps them, the NameServer value of the
// adapter's Tcpip or Tcpip6 interface key ("8.8.8.8,1.1.1.1").
//   set dns [name=]NAME [source=]static|dhcp [[address=]ADDRESS|none] [[register=]primary] [[validate=]no]
//     replaces the list by the one address; an empty address, none or dhcp empty it.
//   add dns [name=]NAME [address=]ADDRESS [[index=]N] [[validate=]no]
//     inserts the address at position N (from 1; the end when N is larger or missing).
// NAME is the connection name (letter case ignored) or the interface index;
// "dnsservers" and "dnsserver" are taken for "dns", "ip" for "ipv4".
namespace NetshTool {

int run(const QStringList& arguments);

} // namespace NetshTool
