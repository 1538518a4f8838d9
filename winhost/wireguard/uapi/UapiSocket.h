#pragma once

#include <string>

// WireGuard's userspace control protocol: "set=1" and "get=1" requests over the
// UNIX socket that wireguard-go opens for each interface, with keys in hex.
namespace Uapi {

// wireguard-go puts its sockets in /var/run/wireguard, which every network
// namespace shares: two machines of the lab with a tunnel of the same name would
// meet there. The tunnel runs wireguard-go with this folder of the emulated host
// in that place instead.
std::string socketFolder();
std::string socketPath(const std::string& interfaceName);
// Sends the request (its lines, ending with an empty line) and returns the
// answer up to its closing empty line; false when the socket cannot be reached.
bool transact(const std::string& interfaceName, const std::string& request, std::string* answer);
// The "errno=N" of an answer; -1 when there is none.
int answerErrno(const std::string& answer);
// A base64 WireGuard key (44 characters) as 64 hex digits; empty when malformed.
std::string hexKey(const std::string& base64Key);

} // namespace Uapi
