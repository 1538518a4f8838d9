#include "HelperArgumentPolicy.h"

#include "host/AdapterIds.h"

#include <Poco/Net/IPAddress.h>
#include <Poco/NumberParser.h>
#include <Poco/String.h>

#include <sstream>

namespace VpnService {
namespace {

bool isIpv4Address(const std::string& text)
{
    Poco::Net::IPAddress address;
    return Poco::Net::IPAddress::tryParse(text, address) && address.family() == Poco::Net::IPAddress::IPv4 &&
           address.toString() == text;
}

// "ADDRESS/LENGTH": a dotted IPv4 address, LENGTH 1 to 32 without leading zeros,
// no address bit set after the prefix.
bool isIpv4Prefix(const std::string& text)
{
    const std::size_t slash = text.find('/');
    unsigned length = 0;
    if (slash == std::string::npos || !isIpv4Address(text.substr(0, slash)))
        return false;
    const std::string lengthText = text.substr(slash + 1);
    if (lengthText.empty() || lengthText.size() > 2 || lengthText[0] == '0' ||
        lengthText.find_first_not_of("0123456789") != std::string::npos ||
        !Poco::NumberParser::tryParseUnsigned(lengthText, length) || length > 32)
        return false;
    const Poco::Net::IPAddress address(text.substr(0, slash));
    const Poco::Net::IPAddress netmask(length, Poco::Net::IPAddress::IPv4);
    return (address & netmask) == address;
}

// The ranges split tunnelling keeps outside the tunnel: prefixes joined by ",",
// at most as many as the kill switch tool takes.
bool isRangeList(const std::string& text)
{
    const std::size_t maximumRanges = 256;
    std::size_t count = 0;
    std::istringstream ranges(text);
    std::string range;
    while (std::getline(ranges, range, ',')) {
        if (!isIpv4Prefix(range) || ++count > maximumRanges)
            return false;
    }
    return count > 0 && text.back() != ',';
}

bool isIpAddress(const std::string& text)
{
    Poco::Net::IPAddress address;
    return text.find_first_not_of("0123456789abcdefABCDEF.:") == std::string::npos &&
           Poco::Net::IPAddress::tryParse(text, address);
}

bool isPort(const std::string& text)
{
    unsigned port = 0;
    return text.find_first_not_of("0123456789") == std::string::npos &&
           Poco::NumberParser::tryParseUnsigned(text, port) && port >= 1 && port <= 65535;
}

// "{GUID}@addresses": an adapter of the host and its servers, IP addresses
// separated by "," (empty parts allowed, none at all for an adapter without
// servers).
bool isAdapterArgument(const std::string& argument)
{
    const std::size_t at = argument.find('@');
    if (at == std::string::npos || !host::hasAdapter(argument.substr(0, at)))
        return false;
    std::istringstream addresses(argument.substr(at + 1));
    std::string address;
    while (std::getline(addresses, address, ',')) {
        if (!address.empty() && !isIpAddress(address))
            return false;
    }
    return true;
}

// A host name: dot-separated labels of letters, digits and hyphens (none at a
// label's ends, 1 to 63 characters), at least two labels, the last not all
// digits, 253 characters at most.
bool isHostName(const std::string& text)
{
    if (text.empty() || text.size() > 253)
        return false;
    std::size_t labels = 0;
    std::istringstream parts(text);
    std::string label;
    bool numericLabel = true;
    while (std::getline(parts, label, '.')) {
        numericLabel = label.find_first_not_of("0123456789") == std::string::npos;
        ++labels;
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            label.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-") !=
                std::string::npos)
            return false;
    }
    // A last label of digits only makes an address, not a name.
    return labels >= 2 && text.back() != '.' && !numericLabel;
}

} // namespace

HelperArgumentPolicy::HelperArgumentPolicy(const std::filesystem::path& configFolder)
    : m_configFolder(configFolder.lexically_normal())
{
}

bool HelperArgumentPolicy::allows(const std::string& fileName, std::vector<std::string>& arguments) const
{
    const std::string name = Poco::toLower(fileName);
    if (name == "wgkeeper.exe")
        return allowsWireGuard(arguments);
    if (name == "killswitch.exe")
        return allowsKillSwitch(arguments);
    if (name == "dns.exe")
        return allowsDns(arguments);
    if (name == "netadapt.exe")
        return allowsAdapterTool(arguments);
    return false;
}

// "--add" CONFIG "--port" PORT and "--remove" CONFIG.
bool HelperArgumentPolicy::allowsWireGuard(std::vector<std::string>& arguments) const
{
    const bool add =
        arguments.size() == 4 && arguments[0] == "--add" && arguments[2] == "--port" && isPort(arguments[3]);
    const bool remove = arguments.size() == 2 && arguments[0] == "--remove";
    return (add || remove) && checkConfiguration(arguments[1]);
}

// A regular file directly inside the config folder, links resolved.
bool HelperArgumentPolicy::checkConfiguration(std::string& path) const
{
    std::error_code error;
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    const std::filesystem::path canonical = std::filesystem::canonical(path, error);
    if (error || canonical.parent_path() != std::filesystem::canonical(m_configFolder, error) || error ||
        !std::filesystem::is_regular_file(canonical, error))
        return false;
    path = canonical.string();
    return true;
}

// "enable" "all" SERVER ("local" or empty) [RANGES], "disable" "all" and "status" "all".
bool HelperArgumentPolicy::allowsKillSwitch(const std::vector<std::string>& arguments)
{
    if (arguments.size() == 2)
        return (arguments[0] == "disable" || arguments[0] == "status") && arguments[1] == "all";
    return (arguments.size() == 4 || (arguments.size() == 5 && isRangeList(arguments[4]))) &&
           arguments[0] == "enable" && arguments[1] == "all" && isIpv4Address(arguments[2]) &&
           (arguments[3] == "local" || arguments[3].empty());
}

// "reset", "allow" with a host name, and "user" or "vpn" with adapter arguments.
bool HelperArgumentPolicy::allowsDns(const std::vector<std::string>& arguments)
{
    if (arguments.size() == 1 && arguments[0] == "reset")
        return true;
    if (arguments.size() == 2 && arguments[0] == "allow")
        return isHostName(arguments[1]);
    if (arguments.size() < 2 || (arguments[0] != "user" && arguments[0] != "vpn"))
        return false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (!isAdapterArgument(arguments[i]))
            return false;
    }
    return true;
}

// "--ipv6" with "enable" or "disable".
bool HelperArgumentPolicy::allowsAdapterTool(const std::vector<std::string>& arguments)
{
    return arguments.size() == 2 && arguments[0] == "--ipv6" &&
           (arguments[1] == "enable" || arguments[1] == "disable");
}

} // namespace VpnService
