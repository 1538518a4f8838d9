#pragma once

#include <QString>
#include <QStringList>

// The lab's link from adapter DNS to a real resolver. When the environment
// variable WINHOST_RESOLVER_NETNS names a network namespace, the DNS servers of
// the emulated host's default adapter become the nameserver lines of
// /etc/netns/NAME/resolv.conf, which "ip netns exec" bind-mounts over
// /etc/resolv.conf for every program of that namespace. The file must exist (the
// lab makes it) and is rewritten in place: a new file would not be the mounted
// one. Its other lines (options, search) stay.
namespace ResolverMirror {

// True when the switch is set.
bool isRequested();
// Writes the servers (IPv4 first, then IPv6) into the named namespace's file;
// false with a message when the switch names no valid namespace or the file
// cannot be rewritten.
bool write(const QStringList& servers, QString* error);

} // namespace ResolverMirror
