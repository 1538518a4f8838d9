#pragma once

#include "RingLog.h"
#include "TunnelConfig.h"
#include "TunnelGuard.h"

#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// One WireGuard tunnel: wireguard-go for an interface named after the
// configuration file, the file's keys given over the control socket, the
// interface's address and routes, its DNS servers for the lab's resolver, and
// the ring log next to the file. A guard ends what the tunnel holds also when
// its process is killed.
class Tunnel
{
public:
    explicit Tunnel(const std::string& configPath);
    ~Tunnel();

    Tunnel(const Tunnel&) = delete;
    Tunnel& operator=(const Tunnel&) = delete;

    // Brings the tunnel up, runs it until the stop signal, and tears it down.
    // False when it could not come up or wireguard-go ended by itself.
    bool run();

private:
    bool bringUp();
    bool startWireGuard();
    bool waitForControlSocket();
    bool configureDevice();
    bool configureNetwork();
    // The routes of the allowed prefixes, as lines of ip's batch.
    bool addAllowedRoutes(std::string* commands);
    // Keeps the endpoint reachable on the way it takes now, outside the tunnel.
    bool routeEndpoint(const std::string& host);
    bool runIp(const std::vector<std::string>& arguments, std::string* output = nullptr);
    bool runIpBatch(const std::string& commands);
    // The tunnel's DNS servers take precedence while it is up, as they do on Windows.
    bool setDnsServers();
    // Last step of bringing the tunnel up: the keepalive starts the first handshake.
    bool startKeepalive();
    bool wireGuardRunning();
    void tearDown();
    void readWireGuardOutput(int fd);
    void log(const std::string& text);
    bool fail(const std::string& text);

    std::string m_configPath;
    std::string m_name;
    TunnelConfig m_config;
    RingLog m_ringLog;
    TunnelGuard m_guard;
    pid_t m_wireGuard = -1;
    std::thread m_outputReader;
    std::vector<std::string> m_endpointRoutes;
};
