#include "OpenVpnPolicy.h"

#include "LaunchError.h"
#include "ServiceLog.h"

#include <Poco/ByteOrder.h>
#include <Poco/Net/IPAddress.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace VpnService {
namespace {

const std::size_t maximumFileSize = 1024 * 1024;

// openvpn reads its configuration in pieces of at most 255 characters: the rest
// of a longer line would be read as a line of its own, unchecked.
const std::size_t maximumLineLength = 250;

// The lines without values; management, remote, dhcp-option DNS and route carry
// values and are checked word by word.
const std::set<std::string> fixedDirectives = {
    // The two templates.
    "client",
    "dev tun",
    "auth-user-pass",
    "auth-nocache",
    "nobind",
    "auth SHA256",
    "cipher AES-256-GCM",
    "tls-client",
    "tls-cipher TLS-ECDHE-ECDSA-WITH-AES-256-GCM-SHA384",
    "remote-cert-eku \"TLS Web Server Authentication\"",
    "persist-key",
    "persist-tun",
    "data-ciphers AES-256-GCM",
    "compress lz4-v2",
    // The directives added for each connection.
    "verb 3",
    "register-dns",
    "dhcp-renew",
    "block-outside-dns",
    "mute-replay-warnings",
    "replay-window 256",
    "pull-filter ignore ifconfig-ipv6",
    "pull-filter ignore route-ipv6",
    "pull-filter ignore 'redirect-gateway ipv6'",
    "pull-filter ignore 'dhcp-option DNS'",
    "pull-filter ignore 'dhcp-option DNS6'",
};

const std::set<std::string> inlineBlocks = {"tls-crypt", "ca"};

std::string trimmed(const std::string& line)
{
    const char* blanks = " \t\r";
    const std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = line.find_last_not_of(blanks);
    return line.substr(first, last - first + 1);
}

std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        words.push_back(line.substr(start, blank - start));
        if (blank == std::string::npos)
            return words;
        start = blank + 1;
    }
}

bool consistsOf(const std::string& text, const std::string& characters)
{
    return !text.empty() && text.find_first_not_of(characters) == std::string::npos;
}

bool isPort(const std::string& word)
{
    return consistsOf(word, "0123456789") && word.size() <= 5 && std::stoul(word) >= 1 &&
           std::stoul(word) <= 65535;
}

bool isHost(const std::string& word)
{
    return consistsOf(word, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:");
}

bool isAddress(const std::string& word)
{
    return consistsOf(word, "0123456789abcdefABCDEF.:");
}

// A dotted IPv4 address in its one canonical form ("10.0.0.1", not "010.0.0.1").
bool parseIpv4(const std::string& word, std::uint32_t* value)
{
    Poco::Net::IPAddress address;
    if (!consistsOf(word, "0123456789.") || !Poco::Net::IPAddress::tryParse(word, address) ||
        address.family() != Poco::Net::IPAddress::IPv4 || address.toString() != word)
        return false;
    *value = Poco::ByteOrder::fromNetwork(static_cast<const in_addr*>(address.addr())->s_addr);
    return true;
}

// "route NETWORK NETMASK net_gateway": a network that split tunnelling keeps
// outside the tunnel, through the gateway the machine had before it. The mask is
// contiguous and not empty (a default route outside would undo the tunnel), and
// the network has no bit set after it.
bool isBypassRoute(const std::vector<std::string>& words)
{
    std::uint32_t network = 0;
    std::uint32_t netmask = 0;
    if (words.size() != 4 || words[0] != "route" || words[3] != "net_gateway" ||
        !parseIpv4(words[1], &network) || !parseIpv4(words[2], &netmask))
        return false;
    const std::uint32_t hostBits = ~netmask;
    return netmask != 0 && (hostBits & (hostBits + 1)) == 0 && (network & hostBits) == 0;
}

std::string blockOpenedBy(const std::string& line)
{
    if (line.size() < 3 || line.front() != '<' || line.back() != '>')
        return std::string();
    const std::string name = line.substr(1, line.size() - 2);
    return inlineBlocks.count(name) ? name : std::string();
}

// The client writes its configuration in a folder open to users: a link put
// there is not followed, or the service would read any file with its rights.
// One byte more than allowed is read, to tell a file that is too large.
bool readRegularFile(const std::string& path, std::string& text)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status = {};
    bool readable = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    char buffer[65536];
    while (readable && text.size() <= maximumFileSize) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count <= 0) {
            readable = count == 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return readable;
}

std::filesystem::path normalPath(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path normal = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : normal;
}

} // namespace

OpenVpnPolicy::OpenVpnPolicy(const std::filesystem::path& logFile) : m_logFile(normalPath(logFile)) {}

void OpenVpnPolicy::checkArguments(const std::vector<std::string>& arguments) const
{
    const bool allowed =
        arguments.size() == 9 && arguments[0] == "--config" && !arguments[configArgument].empty() &&
        arguments[2] == "--management" && arguments[3] == "127.0.0.1" && isPort(arguments[4]) &&
        arguments[5] == "--management-query-passwords" && arguments[6] == "--management-client" &&
        arguments[7] == "--log-append" && normalPath(arguments[8]) == m_logFile;
    if (!allowed) {
        ServiceLog::error("[OpenVpnPolicy] Arguments refused");
        throw LaunchError("openvpn arguments are not allowed");
    }
}

std::string OpenVpnPolicy::readAllowedConfig(const std::string& path)
{
    std::string text;
    if (!readRegularFile(path, text))
        throw LaunchError("openvpn configuration cannot be read");

    if (text.size() > maximumFileSize) {
        ServiceLog::error("[OpenVpnPolicy] Configuration refused, larger than " +
                          std::to_string(maximumFileSize) + " bytes");
        throw LaunchError("openvpn configuration is not allowed");
    }
    const std::size_t refusedLine = firstRefusedLine(text);
    if (refusedLine != 0) {
        ServiceLog::error("[OpenVpnPolicy] Configuration refused, line " + std::to_string(refusedLine) +
                          " is not allowed");
        throw LaunchError("openvpn configuration is not allowed");
    }
    return text;
}

std::size_t OpenVpnPolicy::firstRefusedLine(const std::string& text)
{
    std::istringstream stream(text);
    std::string line;
    std::size_t number = 0;
    std::string openBlock;
    while (std::getline(stream, line)) {
        ++number;
        if (line.size() > maximumLineLength)
            return number;
        const std::string content = trimmed(line);
        if (!openBlock.empty()) {
            // Only the exact closing tag may end the block: openvpn would end it at
            // any line that starts with the tag and read on after it.
            if (content == "</" + openBlock + ">")
                openBlock.clear();
            else if (content.find_first_of("<>") != std::string::npos)
                return number;
            continue;
        }
        if (content.empty() || content.front() == '#' || content.front() == ';')
            continue;
        openBlock = blockOpenedBy(content);
        if (openBlock.empty() && !isAllowedDirective(content))
            return number;
    }
    return openBlock.empty() ? 0 : number + 1;
}

bool OpenVpnPolicy::isAllowedDirective(const std::string& line)
{
    if (fixedDirectives.count(line))
        return true;
    const std::vector<std::string> words = wordsOf(line);
    if (words.size() == 3 && words[0] == "management")
        return words[1] == "127.0.0.1" && isPort(words[2]);
    if (words.size() == 4 && words[0] == "remote")
        return isHost(words[1]) && isPort(words[2]) && (words[3] == "udp" || words[3] == "tcp");
    if (words.size() == 3 && words[0] == "dhcp-option" && words[1] == "DNS")
        return isAddress(words[2]);
    return isBypassRoute(words);
}

} // namespace VpnService
