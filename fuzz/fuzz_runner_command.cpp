// The runner service's command channel: each line of the input is one request,
// parsed as the service parses it; a start request goes on through the launch
// policy (program folder, per-program arguments, openvpn's command line and
// configuration). "@APP@" and "@DATA@" in the input stand for the application
// and shared data folders, so that seeds can name the programs of the folder.

#include "CommandParser.h"
#include "FuzzInput.h"
#include "LaunchError.h"
#include "LaunchPolicy.h"

#include <filesystem>
#include <fstream>

namespace {

struct Folders
{
    std::string application;
    std::string sharedData;
};

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// An application folder with the programs' files and a shared data folder with a
// tunnel configuration for wgkeeper and an openvpn configuration.
const Folders& folders()
{
    static Folders made;
    if (made.application.empty()) {
        const std::filesystem::path root = FuzzInput::scratchFolder().path().toStdString();
        made.application = (root / "app").string();
        made.sharedData = (root / "data").string();
        for (const char* program : {"openvpn/x86_64/bin/openvpn.exe", "killswitch.exe", "dns.exe",
                                    "netadapt.exe", "wireguard/bin/wgkeeper.exe", "stunnel/bin/stunnel.exe"})
            writeFile(std::filesystem::path(made.application) / program, "");
        writeFile(std::filesystem::path(made.sharedData) / "config/wg-orvanevpn.conf", "[Interface]\n");
        writeFile(std::filesystem::path(made.sharedData) / "config/openvpn.ovpn",
                  "client\ndev tun\nnobind\n");
    }
    return made;
}

void replaceAll(std::string& text, const std::string& token, const std::string& value)
{
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

void authorize(const VpnService::LaunchSpec& spec)
{
    static const VpnService::LaunchPolicy policy(folders().application, folders().sharedData);
    try {
        const VpnService::LaunchCommand command = policy.authorize(spec);
        if (!command.privateFile.empty())
            std::filesystem::remove(command.privateFile);
    } catch (const VpnService::LaunchError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (std::string line : FuzzInput::lines(data, size)) {
        replaceAll(line, "@APP@", folders().application);
        replaceAll(line, "@DATA@", folders().sharedData);
        VpnService::CommandParser::Request request;
        if (!VpnService::CommandParser::parse(line, request))
            continue;
        if (request.command == VpnService::CommandParser::Command::Start ||
            request.command == VpnService::CommandParser::Command::AtExit)
            authorize(request.spec);
    }
    return 0;
}
