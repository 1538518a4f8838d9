/*
 * Turns a WireGuard .conf file into a TunnelConfig, and that into the text requests of the
 * userspace control protocol. read loads the file without following a final symbolic link. It
 * parses the file line by line into the interface's keys and one Peer per [Peer] section, and
 * accepts it only with a decodable PrivateKey. uapiRequest and keepaliveRequest then build two
 * "set=1" requests from these fields, with base64 keys converted to hex by Uapi::hexKey. Peer keys
 * and one-line values are checked only there, so a successful read does not guarantee a non-empty
 * uapiRequest.
 */
#include "TunnelConfig.h"

#include "UapiSocket.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace {

// A tunnel configuration is a few hundred bytes.
const std::size_t MaximumFileSize = 1024 * 1024;

std::string trimmed(const std::string& text)
{
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    const auto begin = std::find_if(text.begin(), text.end(), notSpace);
    const auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    // When every character is space, begin lands on text.end() and end on text.begin(), so the
    // comparison yields an empty string instead of an inverted range.
    return begin < end ? std::string(begin, end) : std::string();
}

std::vector<std::string> listOf(const std::string& value)
{
    std::vector<std::string> items;
    std::stringstream stream(value);
    std::string item;
    while (std::getline(stream, item, ',')) {
        item = trimmed(item);
        if (!item.empty())
            items.push_back(item);
    }
    return items;
}

bool isNumber(const std::string& text)
{
    // At most five digits, so std::stoi cannot overflow: "51820" passes, while "123456" and "-1"
    // fail and the caller then ignores the key.
    return !text.empty() && text.size() < 6 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A value goes into one line of the control protocol: a line break would add a key.
bool readWithoutFollowingLinks(const std::string& path, std::string* text)
{
    // O_NOFOLLOW makes the open fail when the path's last component is a symbolic link.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    char buffer[4096];
    ssize_t count = 0;
    // The size check follows a read that already returned data, so a file longer than
    // MaximumFileSize leaves count above zero and is refused; a read error (-1) is refused too,
    // and only end of file (0) succeeds.
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0 && text->size() < MaximumFileSize)
        text->append(buffer, static_cast<std::size_t>(count));
    ::close(descriptor);
    return count == 0;
}

bool isSingleLine(const std::string& text)
{
    return text.find_first_of("\r\n") == std::string::npos;
}

} // namespace

bool TunnelConfig::read(const std::string& path, TunnelConfig* config, std::string* error)
{
    // The file lies in a folder the client writes: a link swapped in after the
    // caller's check must not make root read another file.
    std::string text;
    if (!readWithoutFollowingLinks(path, &text)) {
        *error = "cannot read '" + path + "'";
        return false;
    }
    std::istringstream file(text);
    *config = TunnelConfig();
    std::string section;
    std::string line;
    while (std::getline(file, line)) {
        // Everything after the first '#' is dropped, also inside a value.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        // Any bracketed line switches the section; keys under an unknown section, or before the
        // first one, match neither branch below and are ignored.
        if (line.front() == '[') {
            section = line;
            // Each [Peer] header appends a Peer, so peers.back() in the Peer branch always exists.
            if (section == "[Peer]")
                config->peers.emplace_back();
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            *error = "line without '=': " + line.substr(0, line.find_first_of(" \t"));
            return false;
        }
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (section == "[Interface]") {
            // A repeated key overwrites the earlier one, and unknown keys are skipped without
            // error.
            if (key == "PrivateKey")
                config->privateKey = value;
            else if (key == "Address")
                config->addresses = listOf(value);
            else if (key == "DNS")
                config->dns = listOf(value);
            else if (key == "ListenPort" && isNumber(value))
                config->listenPort = std::stoi(value);
        } else if (section == "[Peer]") {
            Peer& peer = config->peers.back();
            if (key == "PublicKey")
                peer.publicKey = value;
            else if (key == "PresharedKey")
                peer.presharedKey = value;
            else if (key == "Endpoint")
                peer.endpoint = value;
            else if (key == "AllowedIPs")
                peer.allowedIps = listOf(value);
            else if (key == "PersistentKeepalive" && isNumber(value))
                peer.persistentKeepalive = std::stoi(value);
        }
    }
    // Only the private key is validated here; peer keys, endpoints and allowed IPs are checked
    // when uapiRequest builds its text.
    if (Uapi::hexKey(config->privateKey).empty()) {
        *error = "no valid PrivateKey";
        return false;
    }
    return true;
}

std::string TunnelConfig::uapiRequest() const
{
    // Produces text such as "set=1\nprivate_key=<64
    // hex>\nreplace_peers=true\npublic_key=...\nendpoint=...\nreplace_allowed_ips=true\nallowed_ip=...\n\n";
    // the two replace lines make the file's peers and prefixes the whole set rather than
    // additions.
    std::string request = "set=1\nprivate_key=" + Uapi::hexKey(privateKey) + "\n";
    if (listenPort > 0)
        request += "listen_port=" + std::to_string(listenPort) + "\n";
    request += "replace_peers=true\n";
    for (const Peer& peer : peers) {
        const std::string publicKey = Uapi::hexKey(peer.publicKey);
        // One bad peer empties the whole request, so no partial set of keys is produced.
        if (publicKey.empty() || !isSingleLine(peer.endpoint))
            return std::string();
        request += "public_key=" + publicKey + "\n";
        if (!peer.presharedKey.empty()) {
            const std::string presharedKey = Uapi::hexKey(peer.presharedKey);
            if (presharedKey.empty())
                return std::string();
            request += "preshared_key=" + presharedKey + "\n";
        }
        if (!peer.endpoint.empty())
            request += "endpoint=" + peer.endpoint + "\n";
        request += "replace_allowed_ips=true\n";
        for (const std::string& allowed : peer.allowedIps) {
            if (!isSingleLine(allowed))
                return std::string();
            request += "allowed_ip=" + allowed + "\n";
        }
    }
    // The extra empty line ends the request in the protocol.
    return request + "\n";
}

std::string TunnelConfig::keepaliveRequest() const
{
    std::string request;
    for (const Peer& peer : peers) {
        const std::string publicKey = Uapi::hexKey(peer.publicKey);
        // Unlike uapiRequest, a peer with a malformed key is skipped, not fatal; with two peers of
        // keepalive 25 and 0, only the first contributes a public_key line and
        // persistent_keepalive_interval=25.
        if (peer.persistentKeepalive > 0 && !publicKey.empty())
            request += "public_key=" + publicKey +
                       "\npersistent_keepalive_interval=" + std::to_string(peer.persistentKeepalive) + "\n";
    }
    return request.empty() ? request : "set=1\n" + request + "\n";
}
