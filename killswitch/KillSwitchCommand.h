#pragma once

#include <string>
#include <vector>

// What one run of the tool is asked to do, read strictly from its arguments:
//   enable all SERVER [local|""] [RANGES]   block all traffic but the tunnel's,
//                                            SERVER's and that of RANGES
//   disable all                              lift the block
//   status all                               tell whether the block is up
// SERVER is a dotted IPv4 address; RANGES, the networks split tunnelling keeps
// outside the tunnel, is a comma-separated list of "ADDRESS/LENGTH" prefixes.
// Any other argument list is no command at all.
class KillSwitchCommand
{
public:
    enum class Action { Enable, Disable, Status };

    // False, leaving command as it was, when the arguments are not one of the forms above.
    static bool parse(const std::vector<std::string>& arguments, KillSwitchCommand* command);
    static const char* usage();
    // Four decimal numbers from 0 to 255 joined by dots, without signs, blanks or
    // leading zeros (which some parsers read as octal).
    static bool isDottedIpv4(const std::string& text);
    // "ADDRESS/LENGTH": a dotted IPv4 address, LENGTH from 1 to 32 without leading
    // zeros, and no address bit set after the prefix.
    static bool isIpv4Prefix(const std::string& text);

    // The most prefixes one run takes.
    static const std::size_t maximumRanges = 256;

    Action action() const { return m_action; }
    const std::string& server() const { return m_server; }
    bool allowsLocalNetwork() const { return m_allowLocalNetwork; }
    // The prefixes let through, as given.
    const std::vector<std::string>& excludedRanges() const { return m_excludedRanges; }

private:
    Action m_action = Action::Disable;
    std::string m_server;
    bool m_allowLocalNetwork = false;
    std::vector<std::string> m_excludedRanges;
};
