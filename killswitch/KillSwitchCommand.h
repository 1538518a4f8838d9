#pragma once

#include <string>
#include <vector>

// What one run of the tool is asked to do, read strictly from its arguments:
//   enable all SERVER [local|""]   block all traffic but the tunnel's and SERVER's
//   disable all                    lift the block
// SERVER is a dotted IPv4 address. Any other argument list is no command at all.
class KillSwitchCommand
{
public:
    enum class Action { Enable, Disable };

    // False, leaving command as it was, when the arguments are not one of the forms above.
    static bool parse(const std::vector<std::string>& arguments, KillSwitchCommand* command);
    static const char* usage();
    // Four decimal numbers from 0 to 255 joined by dots, without signs, blanks or
    // leading zeros (which some parsers read as octal).
    static bool isDottedIpv4(const std::string& text);

    Action action() const { return m_action; }
    const std::string& server() const { return m_server; }
    bool allowsLocalNetwork() const { return m_allowLocalNetwork; }

private:
    Action m_action = Action::Disable;
    std::string m_server;
    bool m_allowLocalNetwork = false;
};
