/*
 * Builds the nftables command texts of the traffic block as plain strings, each meant to run as
 * one batch. enable puts the text of disable first, then defines the table with one chain per
 * Direction. chain turns a Direction into rules that differ only in the chain name, the interface
 * keyword, the address keyword and the DHCP ports. listTables and listsBlock go together: the
 * first asks nftables for the family's tables, and the second looks in the answer for the table's
 * header line.
 */
#include "KillSwitchRuleset.h"

namespace {

// Wildcard names, so every interface whose name starts with one of these prefixes passes, e.g.
// tun0 and tun1.
const char* const tunnelInterfaces[] = {"tun*", "wg-orvanevpn*"};
const char* const localIpv4 = "{ 10.0.0.0/8, 169.254.0.0/16, 172.16.0.0/12, 192.168.0.0/16, 224.0.0.0/4, "
                              "255.255.255.255 }";
const char* const localIpv6 = "{ fc00::/7, fe80::/10, ff00::/8 }";

// What the rules of one chain look at: the interface and the address of the
// far end, and the ports of a DHCP client's packet going that way.
struct Direction
{
    const char* chain;
    const char* interfaceMatch;
    const char* remoteAddress;
    const char* dhcpPorts;
};

// The DHCP ports are mirrored: a reply comes from server port 67 to client port 68, and a request
// goes from 68 to 67.
const Direction incoming{"input", "iifname", "saddr", "udp sport 67 udp dport 68"};
const Direction outgoing{"output", "oifname", "daddr", "udp sport 68 udp dport 67"};

std::string qualifiedTable()
{
    return std::string(KillSwitchRuleset::family) + " " + KillSwitchRuleset::table;
}

// An anonymous nftables set; overlapping prefixes in it are merged.
std::string setOf(const std::vector<std::string>& elements)
{
    std::string text;
    for (const std::string& element : elements)
        text += (text.empty() ? "{ " : ", ") + element;
    return text + " }";
}

std::string chain(const Direction& direction, const std::string& server, bool allowLocalNetwork,
                  const std::vector<std::string>& excludedRanges)
{
    const std::string rule = "\t\t";
    std::string text = "\tchain " + std::string(direction.chain) + " {\n";
    // With policy drop, anything that no accept rule below matches is dropped.
    text += rule + "type filter hook " + direction.chain + " priority filter; policy drop;\n";
    text += rule + direction.interfaceMatch + " \"lo\" accept\n";
    for (const char* name : tunnelInterfaces)
        text += rule + direction.interfaceMatch + " \"" + name + "\" accept\n";
    // Matched with ip, so server must be an IPv4 address or set; it is inserted into the text
    // exactly as given.
    text += rule + "ip " + direction.remoteAddress + " " + server + " accept\n";
    text += rule + "meta nfproto ipv4 " + direction.dhcpPorts + " accept\n";
    if (allowLocalNetwork) {
        text += rule + "ip " + direction.remoteAddress + " " + localIpv4 + " accept\n";
        text += rule + "ip6 " + direction.remoteAddress + " " + localIpv6 + " accept\n";
    }
    if (!excludedRanges.empty())
        text += rule + "ip " + direction.remoteAddress + " " + setOf(excludedRanges) + " accept\n";
    return text + "\t}\n";
}

} // namespace

const char* const KillSwitchRuleset::family = "inet";
const char* const KillSwitchRuleset::table = "orvane_killswitch";

std::string KillSwitchRuleset::enable(const std::string& server, bool allowLocalNetwork,
                                      const std::vector<std::string>& excludedRanges)
{
    // Both chains get the same server, local-network and excluded-range rules, mirrored by their
    // Direction.
    return disable() + "table " + qualifiedTable() + " {\n" +
           chain(incoming, server, allowLocalNetwork, excludedRanges) +
           chain(outgoing, server, allowLocalNetwork, excludedRanges) + "}\n";
}

// Adding the table first makes the delete valid when there is none.
std::string KillSwitchRuleset::disable()
{
    return "add table " + qualifiedTable() + "\ndelete table " + qualifiedTable() + "\n";
}

std::string KillSwitchRuleset::listTables()
{
    return std::string("list tables ") + family + "\n";
}

// Compares each line of listing whole with the table's header line, so a line with more after the
// name does not count. The last line needs no newline, because a missing one makes that line run
// to the end.
bool KillSwitchRuleset::listsBlock(const std::string& listing)
{
    const std::string line = "table " + qualifiedTable();
    std::size_t start = 0;
    while (start < listing.size()) {
        const std::size_t end = listing.find('\n', start);
        if (listing.compare(start, (end == std::string::npos ? listing.size() : end) - start, line) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}
