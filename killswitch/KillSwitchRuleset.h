#pragma once

#include <string>
#include <vector>

// The nftables texts of the tool. The block lives in one table of its own,
// "inet orvane_killswitch", with an input and an output chain whose policy drops
// IPv4 and IPv6 alike. What passes, in both directions:
//   - loopback;
//   - the tunnel interfaces this system creates: openvpn's tun devices ("tun0",
//     ...) and the WireGuard interface, named after the tunnel's configuration
//     file ("wg-orvanevpn", "wg-orvanevpn1", ...);
//   - traffic to and from the VPN server's address;
//   - DHCP (IPv4) on any link, so the physical link keeps its address;
//   - with the local network allowed: the private, link-local and multicast
//     ranges of IPv4 and IPv6, and the limited broadcast;
//   - the IPv4 ranges that split tunnelling keeps outside the tunnel.
// Each text is one transaction: it applies whole or not at all.
class KillSwitchRuleset
{
public:
    static const char* const family;
    static const char* const table;

    // Puts the block up. An earlier block of the tool is deleted in the same
    // transaction, so replacing one block by another leaves no moment unblocked.
    static std::string enable(const std::string& server, bool allowLocalNetwork,
                              const std::vector<std::string>& excludedRanges = {});
    // Takes the block down; there need not be one.
    static std::string disable();
    // Lists the tables of the block's family; listsBlock tells from that listing
    // whether the block is up.
    static std::string listTables();
    static bool listsBlock(const std::string& listing);
};
