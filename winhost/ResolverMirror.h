#pragma once

#include <QString>
#include <QStringList>

// The lab's link from adapter DNS to a real resolver, for netsh: the DNS servers
// of the emulated host's default adapter go to the namespace's resolv.conf (see
// ResolverFile), or, while a tunnel holds the resolver, to the lines kept for
// when it gives it back. The file's other lines (options, search) stay.
namespace ResolverMirror {

// True when the switch is set.
bool isRequested();
// Gives the servers (IPv4 first, then IPv6) to the named namespace's file;
// false with a message when the switch names no valid namespace or the file
// cannot be rewritten.
bool write(const QStringList& servers, QString* error);

} // namespace ResolverMirror
