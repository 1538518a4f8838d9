/*
 * Reads the kill switch tool's argument list into a KillSwitchCommand, checking every address text
 * character by character before it is kept. parse picks the action from the first argument; for
 * enable it checks the server with isDottedIpv4 and each range through parseRanges and
 * isIpv4Prefix. isIpv4Prefix converts an address with parseDottedIpv4 only after the dotted form
 * has passed, so stoul only sees one to three digits. The result is copied out only at the end, so
 * a rejected list leaves the caller's object unchanged.
 */
#include "KillSwitchCommand.h"

namespace {

// Decimal, without signs, blanks or leading zeros (which some parsers read as octal).
bool isNumberUpTo(const std::string& text, unsigned maximum, unsigned* value)
{
    // The three-digit cap keeps number from overflowing before the range check; "", "08" and
    // "1234" fail here.
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0'))
        return false;
    unsigned number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + unsigned(c - '0');
    }
    *value = number;
    // value is written even when it is over maximum: "300" with maximum 255 stores 300 and returns
    // false.
    return number <= maximum;
}

bool isDecimalOctet(const std::string& part)
{
    unsigned value = 0;
    return isNumberUpTo(part, 255, &value);
}

bool parseDottedIpv4(const std::string& text, unsigned long* address)
{
    if (!KillSwitchCommand::isDottedIpv4(text))
        return false;
    unsigned long value = 0;
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.', start);
        value = value << 8 | std::stoul(text.substr(start, dot - start));
        start = dot + 1;
    }
    *address = value;
    return true;
}

// The comma-separated prefixes of RANGES; false when one of them is not a
// prefix, or there are none or too many.
bool parseRanges(const std::string& text, std::vector<std::string>* ranges)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string range =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The size check runs before push_back, so the 257th prefix fails. An empty item, as in
        // "a,,b" or after a trailing comma, fails isIpv4Prefix.
        if (!KillSwitchCommand::isIpv4Prefix(range) || ranges->size() == KillSwitchCommand::maximumRanges)
            return false;
        ranges->push_back(range);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

} // namespace

bool KillSwitchCommand::parse(const std::vector<std::string>& arguments, KillSwitchCommand* command)
{
    if (arguments.size() < 2 || arguments[1] != "all")
        return false;
    KillSwitchCommand parsed;
    if (arguments[0] == "disable" && arguments.size() == 2) {
        parsed.m_action = Action::Disable;
    } else if (arguments[0] == "status" && arguments.size() == 2) {
        parsed.m_action = Action::Status;
    } else if (arguments[0] == "enable" && arguments.size() >= 3 && arguments.size() <= 5) {
        // An empty fourth argument counts as absent, so "" leaves the local network blocked.
        const std::string local = arguments.size() >= 4 ? arguments[3] : std::string();
        if (!isDottedIpv4(arguments[2]) || (!local.empty() && local != "local"))
            return false;
        if (arguments.size() == 5 && !parseRanges(arguments[4], &parsed.m_excludedRanges))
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
    return "usage: killswitch enable all IPV4-ADDRESS [local|\"\"] [IPV4-ADDRESS/LENGTH,...] | killswitch "
           "disable all | killswitch status all";
}

bool KillSwitchCommand::isDottedIpv4(const std::string& text)
{
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.', start);
        const bool last = part == 3;
        // Exactly three dots: one must follow each of the first three parts and none the fourth,
        // so "1.2.3" and "1.2.3.4.5" fail.
        if (last != (dot == std::string::npos))
            return false;
        if (!isDecimalOctet(text.substr(start, last ? std::string::npos : dot - start)))
            return false;
        start = dot + 1;
    }
    return true;
}

bool KillSwitchCommand::isIpv4Prefix(const std::string& text)
{
    const std::size_t slash = text.find('/');
    unsigned long address = 0;
    unsigned length = 0;
    if (slash == std::string::npos || !parseDottedIpv4(text.substr(0, slash), &address) ||
        !isNumberUpTo(text.substr(slash + 1), 32, &length) || length == 0)
        return false;
    const unsigned long hostBits = length == 32 ? 0 : 0xffffffffUL >> length;
    return (address & hostBits) == 0;
}
