/*
 * Keeps a network namespace's resolv.conf in the marked layout described in the header. Every
 * change goes through update, which locks the open file, reads it, lets a pure text function
 * (withAdapterServers, heldBy or releasedBy) work out the new text, and writes it back in place.
 * Those functions split the text into the holder mark, the kept adapter servers, the nameserver
 * lines and the other lines, adjust them, and join them again in that fixed order.
 * host::isProcessRunning decides whether a recorded holder still counts.
 */
#include "ResolverFile.h"

#include "host/ProcessStatus.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace ResolverFile {
namespace {

const char* const SwitchVariable = "WINHOST_RESOLVER_NETNS";
const std::string HolderMark = "# winhost: held by process ";
const std::string AdapterMark = "# winhost: adapter ";
const std::string Nameserver = "nameserver";
// A resolv.conf is a few lines.
const std::size_t MaximumFileSize = 64 * 1024;

// The file's lines by what they are.
struct Lines
{
    // 0 means no mark; a mark whose number does not parse also gives 0.
    long holder = 0;
    // These lines are written back only while holder is above 0.
    std::vector<std::string> adapterServers;
    std::vector<std::string> servers;
    // Other lines keep their original text, untrimmed.
    std::vector<std::string> others;
};

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string trimmed(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r");
    return begin == std::string::npos ? std::string()
                                      : text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// A name as "ip netns add" takes it, which cannot lead out of /etc/netns.
bool isNamespaceName(const std::string& name)
{
    // "." and ".." pass the character test below, so they are refused here, as are an empty name
    // and one longer than 64 characters.
    if (name.empty() || name.size() > 64 || name == "." || name == "..")
        return false;
    return name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.-") ==
           std::string::npos;
}

// Each server becomes a line of its own: nothing but an address may reach the file.
bool isServerText(const std::string& server)
{
    // Only hex digits, '.', ':' and '%' pass, so a server followed by a comment or a second word
    // is dropped when the lines are joined again.
    return !server.empty() && server.find_first_not_of("0123456789abcdefABCDEF.:%") == std::string::npos;
}

Lines split(const std::string& text)
{
    Lines lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        const std::string content = trimmed(line);
        if (content.empty())
            continue;
        if (startsWith(content, HolderMark))
            lines.holder = std::strtol(content.c_str() + HolderMark.size(), nullptr, 10);
        else if (startsWith(content, AdapterMark + Nameserver))
            lines.adapterServers.push_back(trimmed(content.substr(AdapterMark.size() + Nameserver.size())));
        else if (startsWith(content, Nameserver))
            lines.servers.push_back(trimmed(content.substr(Nameserver.size())));
        else
            lines.others.push_back(line);
    }
    return lines;
}

std::string joined(const Lines& lines)
{
    std::string text;
    // Without a holder, neither the mark nor the adapter lines are written, which is how a release
    // or a cleared stale mark removes them.
    if (lines.holder > 0) {
        text += HolderMark + std::to_string(lines.holder) + "\n";
        for (const std::string& server : lines.adapterServers) {
            if (isServerText(server))
                text += AdapterMark + Nameserver + " " + server + "\n";
        }
    }
    for (const std::string& server : lines.servers) {
        if (isServerText(server))
            text += Nameserver + " " + server + "\n";
    }
    // The output order is fixed: mark, adapter lines, nameserver lines, then all other lines, so
    // option or search lines end up below the servers.
    for (const std::string& line : lines.others)
        text += line + "\n";
    return text;
}

// True only at end of file; a read error, or more data after 64 KiB are already held, gives false,
// and update then leaves the file alone.
bool readAll(int descriptor, std::string* text)
{
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0 || text->size() > MaximumFileSize)
            return count == 0;
        text->append(buffer, static_cast<std::size_t>(count));
    }
}

bool writeAll(int descriptor, const std::string& text)
{
    // Loops because write may take only part of the text; EINTR retries, and a count of zero or
    // below fails.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

bool isRequested()
{
    // A variable that is set but empty still counts as requested; path then reports the invalid
    // name.
    return std::getenv(SwitchVariable) != nullptr;
}

std::string path(std::string* error)
{
    const char* value = std::getenv(SwitchVariable);
    const std::string name = value ? value : "";
    // An unset variable gives an empty name, which is refused here too.
    if (!isNamespaceName(name)) {
        *error = std::string(SwitchVariable) + " names no network namespace: '" + name + "'";
        return std::string();
    }
    return "/etc/netns/" + name + "/resolv.conf";
}

bool update(const std::string& path, const std::function<std::string(const std::string&)>& change)
{
    // No link may turn root's write elsewhere, and no new file would be the mounted one.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    // O_NOFOLLOW makes open fail on a symbolic link, and without O_CREAT a missing file fails as
    // well; both return false with nothing written.
    if (descriptor < 0)
        return false;
    std::string text;
    // The exclusive lock lasts until close below, which releases it on every path.
    bool done = ::flock(descriptor, LOCK_EX) == 0 && readAll(descriptor, &text);
    if (done) {
        const std::string changed = change(text);
        // Identical text is not written again; otherwise the file is rewound, truncated and
        // written, so it stays the same inode under the bind mount.
        done = changed == text || (::lseek(descriptor, 0, SEEK_SET) == 0 && ::ftruncate(descriptor, 0) == 0 &&
                                   writeAll(descriptor, changed));
    }
    ::close(descriptor);
    return done;
}

std::string withAdapterServers(const std::string& text, const std::vector<std::string>& servers)
{
    Lines lines = split(text);
    // With a running holder the new adapter servers go into the kept lines and the visible
    // nameservers stay the tunnel's; otherwise a stale or absent mark is cleared and the servers
    // become the nameserver lines directly.
    if (lines.holder > 0 && host::isProcessRunning(lines.holder)) {
        lines.adapterServers = servers;
    } else {
        lines.holder = 0;
        lines.servers = servers;
    }
    return joined(lines);
}

std::string heldBy(const std::string& text, long holder, const std::vector<std::string>& servers)
{
    Lines lines = split(text);
    // Example: with 4711 holding and still running, heldBy(text, 4712, ...) returns the text
    // unchanged; if 4711 has ended, or 4711 itself calls again, the mark is rewritten.
    if (lines.holder > 0 && lines.holder != holder && host::isProcessRunning(lines.holder))
        return text;
    // An ended holder's file keeps the adapter's servers in its comment lines.
    if (lines.holder == 0)
        lines.adapterServers = lines.servers;
    // When taking over from an ended holder or renewing its own hold, the kept adapter lines stay
    // as they were.
    lines.holder = holder;
    lines.servers = servers;
    return joined(lines);
}

std::string releasedBy(const std::string& text, long holder)
{
    Lines lines = split(text);
    // Only the number is compared, not whether the process runs, so only the recorded holder gives
    // the adapter's servers back.
    if (lines.holder != holder)
        return text;
    lines.holder = 0;
    lines.servers = lines.adapterServers;
    return joined(lines);
}

long holder(const std::string& text)
{
    // Reads the mark only; unlike the change functions, it does not check whether the process
    // runs.
    return split(text).holder;
}

} // namespace ResolverFile
