// The openvpn configuration policy: which configuration files the runner service
// lets openvpn read with its rights, and which command lines it starts it with
// (one argument per line of the input). A configuration the policy accepts is
// read again the way openvpn reads it: every directive must be one the client
// writes, none that runs a script, loads a plugin or writes a file.

#include "FuzzInput.h"
#include "LaunchError.h"
#include "OpenVpnPolicy.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

const std::set<std::string> clientDirectives = {"client",
                                                "dev",
                                                "auth-user-pass",
                                                "auth-nocache",
                                                "nobind",
                                                "auth",
                                                "cipher",
                                                "tls-client",
                                                "tls-cipher",
                                                "remote-cert-eku",
                                                "persist-key",
                                                "persist-tun",
                                                "data-ciphers",
                                                "compress",
                                                "verb",
                                                "register-dns",
                                                "dhcp-renew",
                                                "block-outside-dns",
                                                "mute-replay-warnings",
                                                "replay-window",
                                                "pull-filter",
                                                "management",
                                                "remote",
                                                "dhcp-option",
                                                "<ca>",
                                                "<tls-crypt>"};

const char* const blanks = " \t\r\v\f";

std::string firstWord(const std::string& line)
{
    const std::size_t start = line.find_first_not_of(blanks);
    if (start == std::string::npos)
        return std::string();
    std::string word = line.substr(start, line.find_first_of(blanks, start) - start);
    if (word.compare(0, 2, "--") == 0)
        word.erase(0, 2);
    return word;
}

// Like openvpn: words split at any blank, a leading "--" dropped, an inline block
// ends at the first line that starts with its closing tag.
bool onlyClientDirectives(const std::string& text)
{
    std::istringstream stream(text);
    std::string line;
    std::string closingTag;
    while (std::getline(stream, line)) {
        const std::string word = firstWord(line);
        if (!closingTag.empty()) {
            if (word.compare(0, closingTag.size(), closingTag) == 0)
                closingTag.clear();
            continue;
        }
        if (word.empty() || word[0] == '#' || word[0] == ';')
            continue;
        if (!clientDirectives.count(word))
            return false;
        if (word[0] == '<')
            closingTag = "</" + word.substr(1);
    }
    return true;
}

void readAsFile(const std::string& text)
{
    static const std::string path = FuzzInput::scratchFolder().filePath("openvpn.ovpn").toStdString();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    try {
        if (!onlyClientDirectives(VpnService::OpenVpnPolicy::readAllowedConfig(path)))
            __builtin_trap();
    } catch (const VpnService::LaunchError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readAsFile(FuzzInput::text(data, size));

    static const VpnService::OpenVpnPolicy policy("/var/log/openrunner-service.log");
    try {
        policy.checkArguments(FuzzInput::lines(data, size));
    } catch (const VpnService::LaunchError&) {
    }
    return 0;
}
