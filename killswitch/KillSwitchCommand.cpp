#include "KillSwitchCommand.h"

namespace {

bool isDecimalOctet(const std::string& part)
{
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0'))
        return false;
    int value = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

} // namespace

bool KillSwitchCommand::parse(const std::vector<std::string>& arguments, KillSwitchCommand* command)
{
    if (arguments.size() < 2 || arguments[1] != "all")
        return false;
    KillSwitchCommand parsed;
    if (arguments[0] == "disable" && arguments.size() == 2) {
        parsed.m_action = Action::Disable;
    } else if (arguments[0] == "enable" && (arguments.size() == 3 || arguments.size() == 4)) {
        const std::string local = arguments.size() == 4 ? arguments[3] : std::string();
        if (!isDottedIpv4(arguments[2]) || (!local.empty() && local != "local"))
            return false;
        parsed.m_action = Action::Enable;
        parsed.m_server = arguments[2];
        parsed.m_allowLocalNetwork = local == "local";
    } else {
        return false;
    }
    *command = parsed;
    return true;
}

const char* KillSwitchCommand::usage()
{
    return "usage: killswitch enable all IPV4-ADDRESS [local|\"\"] | killswitch disable all";
}

bool KillSwitchCommand::isDottedIpv4(const std::string& text)
{
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.', start);
        const bool last = part == 3;
        if (last != (dot == std::string::npos))
            return false;
        if (!isDecimalOctet(text.substr(start, last ? std::string::npos : dot - start)))
            return false;
        start = dot + 1;
    }
    return true;
}
