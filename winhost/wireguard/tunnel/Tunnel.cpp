/*
 * Runs one WireGuard tunnel named after its configuration file. It reads the configuration, starts
 * wireguard-go in a mount namespace where its control socket lands in a per-host folder, and
 * configures the device over that socket. It then sets up addresses, link, routes and DNS through
 * ip and m_guard, and waits until a stop arrives or wireguard-go exits. Each step of bringUp logs
 * and returns false on failure. run then calls tearDown, which the destructor calls again, so
 * tearDown must cope with being called twice. Every message goes to the ring log in the
 * configuration's folder, prefixed with the tunnel name.
 */
#include "Tunnel.h"

#include "Command.h"
#include "StopSignal.h"
#include "UapiSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <netdb.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Polling every 10 ms within a 10000 ms limit makes up to 1000 tries.
const int SocketWaitMs = 10000;
const int SocketPollMs = 10;
const int StopPollMs = 500;
const char* const Mtu = "1420";

// Example: "/etc/wg/wg0.conf" gives "/etc/wg", and a bare "wg0.conf" gives ".".
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Example: "/etc/wg/wg0.conf" gives "wg0". A name with no dot is kept whole, since substr with
// npos takes everything.
std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return file.substr(0, file.rfind('.'));
}

// "host:port" with the host resolved to an IPv4 address; empty when it cannot be.
std::string numericEndpoint(const std::string& endpoint, std::string* host)
{
    // The last colon splits host from port. A leading colon, as in ":51820", has no host and is
    // rejected.
    const std::size_t colon = endpoint.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return std::string();
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(endpoint.substr(0, colon).c_str(), endpoint.substr(colon + 1).c_str(), &hints,
                      &result) != 0)
        return std::string();
    char text[INET_ADDRSTRLEN] = {};
    // Only the first IPv4 result is used, and the port comes back numeric from the lookup.
    const auto* address = reinterpret_cast<sockaddr_in*>(result->ai_addr);
    ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
    const std::string port = std::to_string(ntohs(address->sin_port));
    ::freeaddrinfo(result);
    *host = text;
    return *host + ":" + port;
}

// A word after another in "ip route get" output, for example the gateway after "via".
std::string wordAfter(const std::string& text, const std::string& word)
{
    std::istringstream stream(text);
    std::string current;
    while (stream >> current) {
        if (current == word && stream >> current)
            return current;
    }
    return std::string();
}

bool isValidInterfaceName(const std::string& name)
{
    // Linux interface names hold at most 15 characters. The allowed characters also keep the name
    // safe inside ip batch lines.
    if (name.empty() || name.size() > 15)
        return false;
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    }
    return true;
}

} // namespace

Tunnel::Tunnel(const std::string& configPath)
    : m_configPath(configPath), m_name(baseNameOf(configPath)), m_ringLog(folderOf(configPath) + "/log.bin")
{
}

Tunnel::~Tunnel()
{
    // Teardown runs before the log closes, so its messages are still recorded.
    tearDown();
    m_ringLog.close();
}

void Tunnel::log(const std::string& text)
{
    m_ringLog.write("[TUN] [" + m_name + "] " + text);
}

bool Tunnel::fail(const std::string& text)
{
    log(text);
    return false;
}

bool Tunnel::run()
{
    if (!bringUp()) {
        tearDown();
        return false;
    }
    log("Tunnel is up");
    bool stopped = false;
    // Wakes every 500 ms to notice wireguard-go ending on its own.
    while (!stopped && wireGuardRunning())
        stopped = StopSignal::wait(StopPollMs);
    log(stopped ? "Stop requested" : "wireguard-go ended by itself");
    tearDown();
    return stopped;
}

bool Tunnel::bringUp()
{
    log("Starting tunnel from '" + m_configPath + "'");
    if (!isValidInterfaceName(m_name))
        return fail("Invalid interface name '" + m_name + "'");
    std::string error;
    if (!TunnelConfig::read(m_configPath, &m_config, &error))
        return fail("Unusable configuration: " + error);
    // Installed before any process starts, so a stop during set-up is not lost.
    if (!StopSignal::install())
        return fail("Cannot catch the stop control");
    if (!m_guard.start())
        return fail("Cannot start the tunnel's guard");
    // The order matters. The socket must answer before configureDevice, and configureDevice turns
    // endpoints into numeric addresses that configureNetwork needs for the endpoint routes.
    return startWireGuard() && waitForControlSocket() && configureDevice() && configureNetwork() &&
           setDnsServers() && startKeepalive();
}

bool Tunnel::startWireGuard()
{
    // The control socket goes to the emulated host's folder: the machine's
    // /var/run/wireguard is shared with every other machine of the lab.
    const std::string socketFolder = Uapi::socketFolder();
    std::error_code error;
    std::filesystem::create_directories(socketFolder, error);
    std::filesystem::permissions(socketFolder, std::filesystem::perms::owner_all, error);
    if (error)
        return fail("Cannot prepare the control socket folder '" + socketFolder + "'");
    int outputFd = -1;
    // Inside its namespace wireguard-go sees socketFolder at /var/run/wireguard, so its socket
    // lands in the per-host folder. "-f" keeps it in the foreground, so m_wireGuard stays the
    // process to watch.
    m_wireGuard = Command::startWithFolderAt({"wireguard-go", "-f", m_name}, socketFolder,
                                             "/var/run/wireguard", &outputFd);
    if (m_wireGuard < 0)
        return fail("Cannot start wireguard-go");
    log("Started wireguard-go, process " + std::to_string(m_wireGuard));
    m_guard.watchWireGuard(m_wireGuard);
    // The reader owns outputFd and closes it; tearDown joins the thread.
    m_outputReader = std::thread(&Tunnel::readWireGuardOutput, this, outputFd);
    return true;
}

void Tunnel::readWireGuardOutput(int fd)
{
    std::string pending;
    char buffer[1024];
    for (;;) {
        const ssize_t received = ::read(fd, buffer, sizeof buffer);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(received));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            // wireguard-go's framed banner about the kernel module is no news for the log.
            if (end > 0 && pending.compare(0, 2, "\xe2\x94") != 0)
                log(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    ::close(fd);
}

// The socket file alone proves nothing: a wireguard-go that was killed leaves its
// socket behind, and the new one replaces it only once it listens. Ready is when
// the device answers.
bool Tunnel::waitForControlSocket()
{
    for (int waited = 0; waited < SocketWaitMs; waited += SocketPollMs) {
        std::string answer;
        const bool answered = Uapi::transact(m_name, "get=1\n\n", &answer) && Uapi::answerErrno(answer) == 0;
        // Checked after each try, so a wireguard-go that died ends the wait at once instead of
        // after ten seconds.
        if (!wireGuardRunning())
            return fail("wireguard-go ended before its control socket appeared");
        if (answered)
            return true;
        ::usleep(SocketPollMs * 1000);
    }
    return fail("No control socket at '" + Uapi::socketPath(m_name) + "'");
}

bool Tunnel::configureDevice()
{
    // Endpoints are rewritten in place as "address:port", so the device request and the endpoint
    // routes both see the numeric form.
    for (TunnelConfig::Peer& peer : m_config.peers) {
        if (peer.endpoint.empty())
            continue;
        std::string host;
        const std::string endpoint = numericEndpoint(peer.endpoint, &host);
        if (endpoint.empty())
            return fail("Cannot resolve endpoint '" + peer.endpoint + "'");
        peer.endpoint = endpoint;
    }
    const std::string request = m_config.uapiRequest();
    if (request.empty())
        return fail("Malformed key or value in the configuration");
    std::string answer;
    if (!Uapi::transact(m_name, request, &answer) || Uapi::answerErrno(answer) != 0)
        return fail("Configuring the device failed: " + answer.substr(0, answer.find('\n')));
    log("Device configured with " + std::to_string(m_config.peers.size()) + " peer(s)");
    return true;
}

bool Tunnel::setDnsServers()
{
    std::vector<std::string> servers;
    for (const std::string& entry : m_config.dns) {
        // in6_addr is large enough for either address family.
        in6_addr address;
        if (::inet_pton(AF_INET, entry.c_str(), &address) == 1 ||
            ::inet_pton(AF_INET6, entry.c_str(), &address) == 1)
            servers.push_back(entry);
        else
            log("DNS entry '" + entry.substr(0, 64) + "' is no server address, left out");
    }
    std::string error;
    // Called even with an empty list, so m_guard always hears the server set.
    if (!m_guard.holdResolver(servers, &error))
        return fail("Setting the DNS servers failed: " + error);
    if (!servers.empty())
        log(std::to_string(servers.size()) + " DNS server(s) on " + m_name);
    return true;
}

bool Tunnel::startKeepalive()
{
    const std::string request = m_config.keepaliveRequest();
    std::string answer;
    // An empty request means there is nothing to send, and it counts as success.
    if (!request.empty() && (!Uapi::transact(m_name, request, &answer) || Uapi::answerErrno(answer) != 0))
        return fail("Starting the keepalive failed: " + answer.substr(0, answer.find('\n')));
    return true;
}

// The addresses, the link and the allowed prefixes' routes in one ip run: each
// run is a process start, most of what a tunnel's set-up costs. The route that
// keeps the endpoint outside the tunnel goes first: it needs a look at the routes.
bool Tunnel::configureNetwork()
{
    for (const TunnelConfig::Peer& peer : m_config.peers) {
        // The host is the text before the last colon, a numeric IPv4 address since configureDevice
        // ran.
        if (!peer.endpoint.empty() && !routeEndpoint(peer.endpoint.substr(0, peer.endpoint.rfind(':'))))
            return false;
    }
    std::string link;
    for (const std::string& address : m_config.addresses) {
        // Each becomes a line of ip's batch: nothing but an address may reach it.
        if (address.empty() || address.find_first_not_of("0123456789abcdefABCDEF.:/") != std::string::npos)
            return fail("Malformed Address entry");
        link += "address add " + address + " dev " + m_name + "\n";
    }
    // The link comes up only after its addresses are added, in the same batch.
    link += "link set dev " + m_name + " mtu " + Mtu + " up\n";
    std::string routes;
    if (!addAllowedRoutes(&routes) || !runIpBatch(link + routes))
        return false;
    // Each address and link line is logged; routes are only counted.
    for (std::size_t start = 0, end; (end = link.find('\n', start)) != std::string::npos; start = end + 1)
        log(link.substr(start, end - start));
    log(std::to_string(std::count(routes.begin(), routes.end(), '\n')) + " route(s) through " + m_name);
    return true;
}

bool Tunnel::addAllowedRoutes(std::string* commands)
{
    for (const TunnelConfig::Peer& peer : m_config.peers) {
        for (const std::string& allowed : peer.allowedIps) {
            // Two halves that beat the default route without replacing it.
            const std::vector<std::string> routes = allowed == "0.0.0.0/0"
                                                        ? std::vector<std::string>{"0.0.0.0/1", "128.0.0.0/1"}
                                                        : std::vector<std::string>{allowed};
            for (const std::string& route : routes) {
                // Tested on allowed, not route, so IPv6 prefixes are skipped and only IPv4 routes
                // are added.
                if (allowed.find(':') != std::string::npos)
                    continue;
                // Each becomes a line of ip's batch: nothing but a prefix may reach it.
                if (route.empty() || route.find_first_not_of("0123456789./") != std::string::npos)
                    return fail("Malformed AllowedIPs entry");
                *commands += "route add " + route + " dev " + m_name + "\n";
            }
        }
    }
    return true;
}

// A peer that allows everything but a few networks (split tunnelling) brings
// hundreds of prefixes, each a route: ip reads them from a file.
bool Tunnel::runIpBatch(const std::string& commands)
{
    // mkstemp replaces the X's with a unique suffix and creates the file for the owner only.
    char path[] = "/tmp/wgkeeper-routes-XXXXXX";
    const int descriptor = ::mkstemp(path);
    if (descriptor < 0)
        return fail("Cannot write the route list");
    bool written = true;
    for (std::size_t done = 0; written && done < commands.size();) {
        const ssize_t count = ::write(descriptor, commands.data() + done, commands.size() - done);
        // An interrupted write retries; a write of zero bytes counts as failure.
        written = count > 0 || (count < 0 && errno == EINTR);
        done += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    ::close(descriptor);
    // The file is removed whether or not ip succeeded.
    const bool done = written ? runIp({"-batch", path}) : fail("Cannot write the route list");
    ::unlink(path);
    return done;
}

bool Tunnel::routeEndpoint(const std::string& host)
{
    std::string output;
    if (!runIp({"-4", "route", "get", host}, &output))
        return false;
    const std::string device = wordAfter(output, "dev");
    const std::string gateway = wordAfter(output, "via");
    // An unknown device, or a route already through the tunnel, needs no pinned route.
    if (device.empty() || device == m_name)
        return true;
    // "replace" overwrites any existing /32. The route is recorded so tearDown deletes it.
    std::vector<std::string> arguments = {"-4", "route", "replace", host + "/32"};
    if (!gateway.empty())
        arguments.insert(arguments.end(), {"via", gateway});
    arguments.insert(arguments.end(), {"dev", device});
    if (!runIp(arguments))
        return false;
    m_endpointRoutes.push_back(host + "/32");
    return true;
}

bool Tunnel::runIp(const std::vector<std::string>& arguments, std::string* output)
{
    std::vector<std::string> command = {"ip"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::string text;
    // Both output streams arrive together. On failure only the first line is logged.
    const int code = Command::run(command, &text);
    std::string line = "ip";
    for (const std::string& argument : arguments)
        line += " " + argument;
    if (code != 0)
        return fail(line + " failed (" + std::to_string(code) + "): " + text.substr(0, text.find('\n')));
    log(line);
    if (output)
        *output = text;
    return true;
}

bool Tunnel::wireGuardRunning()
{
    if (m_wireGuard < 0)
        return false;
    int status = 0;
    // WNOHANG reaps an exited wireguard-go without blocking; the guard then gets 0.
    if (::waitpid(m_wireGuard, &status, WNOHANG) == m_wireGuard) {
        m_wireGuard = -1;
        m_guard.watchWireGuard(0);
        return false;
    }
    return true;
}

void Tunnel::tearDown()
{
    for (const std::string& route : m_endpointRoutes)
        Command::run({"ip", "-4", "route", "del", route});
    m_endpointRoutes.clear();
    if (m_wireGuard > 0) {
        // wireguard-go removes its interface, and the routes through it, as it ends.
        ::kill(m_wireGuard, SIGTERM);
        int status = 0;
        // Blocks until wireguard-go is reaped, retrying when a signal interrupts.
        while (::waitpid(m_wireGuard, &status, 0) < 0 && errno == EINTR) {
        }
        m_wireGuard = -1;
        m_guard.watchWireGuard(0);
        log("wireguard-go stopped");
    }
    m_guard.stop();
    // Joined last. With wireguard-go gone the pipe reaches end-of-file, so the reader ends instead
    // of blocking the join.
    if (m_outputReader.joinable())
        m_outputReader.join();
}
