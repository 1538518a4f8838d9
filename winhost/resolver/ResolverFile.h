#pragma once

#include <functional>
#include <string>
#include <vector>

// The lab's link from adapter DNS to a real resolver, in plain C++ for the
// stand-ins with and without Qt. When the environment variable
// WINHOST_RESOLVER_NETNS names a network namespace, /etc/netns/NAME/resolv.conf,
// which "ip netns exec" bind-mounts over /etc/resolv.conf for every program of
// that namespace, gets the DNS servers Windows would use: those of the default
// adapter, or, while a tunnel's adapter has servers of its own, the tunnel's,
// which take precedence as they do on Windows.
//
// A tunnel that takes the resolver marks the file with its process and keeps the
// adapter's servers in it as comment lines:
//
//     # winhost: held by process 4711
//     # winhost: adapter nameserver 10.77.0.53
//     nameserver 10.66.0.1
//
// Adapter changes while it holds go to those lines; when it gives the resolver
// back, or when its process has ended, they are the nameserver lines again.
namespace ResolverFile {

// True when the switch is set.
bool isRequested();
// The namespace's file; empty, with a message, when the switch names no valid namespace.
std::string path(std::string* error);
// Replaces the file's text by what change makes of it, under a lock that the
// other writers take too. The file must exist (the lab makes it) and is emptied
// and written again, never replaced: the mounted file stays the same one.
bool update(const std::string& path, const std::function<std::string(const std::string&)>& change);

// The text with the adapter's servers: the nameserver lines, or, while a running
// process holds the resolver, the lines kept for when it gives it back. A mark
// of an ended process goes.
std::string withAdapterServers(const std::string& text, const std::vector<std::string>& servers);
// The text with the holder's servers as the nameserver lines and the adapter's
// kept; unchanged when another running process holds the resolver.
std::string heldBy(const std::string& text, long holder, const std::vector<std::string>& servers);
// The text with the adapter's servers back; unchanged when the holder does not hold it.
std::string releasedBy(const std::string& text, long holder);
// The process that holds the resolver, whether it runs or not; 0 when none does.
long holder(const std::string& text);

} // namespace ResolverFile
