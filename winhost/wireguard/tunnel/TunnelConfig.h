#pragma once

#include <string>
#include <vector>

// The keys of a WireGuard ".conf" file that the tunnel applies.
struct TunnelConfig
{
    struct Peer
    {
        std::string publicKey;
        std::string presharedKey;
        std::string endpoint;
        std::vector<std::string> allowedIps;
        int persistentKeepalive = 0;
    };

    std::string privateKey;
    std::vector<std::string> addresses;
    // The "DNS" entries as they stand: server addresses (and, in other tunnels, search domains).
    std::vector<std::string> dns;
    int listenPort = 0;
    std::vector<Peer> peers;

    // Reads the file; false with a reason for anything it cannot use.
    static bool read(const std::string& path, TunnelConfig* config, std::string* error);
    // The "set=1" request that gives wireguard-go these keys; empty when a key is malformed.
    // It leaves out the peers' keepalive, which starts the first handshake: see keepaliveRequest.
    std::string uapiRequest() const;
    // The "set=1" request that turns on the peers' keepalive; empty when no peer has one.
    // Sent once the routes are in place, so that the handshake, which the client takes for a
    // working tunnel, never comes before them.
    std::string keepaliveRequest() const;
};
