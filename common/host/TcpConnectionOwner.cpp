/*
 * Finds the user and the processes behind an IPv4 TCP connection on Linux by reading procfs.
 * findTcpConnectionOwner first finds the connection's line in /proc/net/tcp, which gives the
 * owning user id and the socket's inode. It then scans the fd folder of every numeric /proc entry
 * for descriptors linked to socket:[inode]. A connection that is not listed, or listed with inode
 * 0, stays unfound, and processes whose descriptors cannot be read are skipped.
 */
#include "host/TcpConnectionOwner.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host {
namespace {

struct SocketEntry
{
    // Taken from the uid column of the matching /proc/net/tcp line.
    unsigned userId = 0;
    std::string inode;
};

// "0100007F:D6F3" as /proc/net/tcp writes an address: the address's bytes in
// memory order as one hexadecimal number, then the port.
bool sameEnd(const std::string& field, const std::string& address, std::uint16_t port)
{
    // Text that is not a dotted IPv4 address never matches.
    in_addr expected{};
    if (::inet_pton(AF_INET, address.c_str(), &expected) != 1)
        return false;
    const std::size_t colon = field.find(':');
    if (colon == std::string::npos)
        return false;
    // Both parts are read as hexadecimal. The address number is the same 32-bit value the kernel
    // prints, so it is compared with s_addr directly.
    const unsigned long listedAddress = std::strtoul(field.substr(0, colon).c_str(), nullptr, 16);
    const unsigned long listedPort = std::strtoul(field.substr(colon + 1).c_str(), nullptr, 16);
    return listedAddress == expected.s_addr && listedPort == port;
}

bool findSocket(const std::string& localAddress, std::uint16_t localPort, const std::string& remoteAddress,
                std::uint16_t remotePort, SocketEntry& entry)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, timeout;
        // Fields are read by position up to the inode. entry is overwritten on each line, and the
        // caller uses it only after a match.
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> entry.userId >>
            timeout >> entry.inode;
        if (fields && sameEnd(local, localAddress, localPort) && sameEnd(remote, remoteAddress, remotePort))
            return entry.inode != "0";
    }
    return false;
}

bool isNumber(const char* name)
{
    // Only names made wholly of digits count, which keeps ".", ".." and other /proc entries out.
    if (*name == '\0')
        return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

std::string linkTarget(const std::string& path)
{
    char target[4096];
    // One byte of the buffer is held back; an empty or failed readlink gives empty text, which
    // never equals a socket name.
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

bool holdsSocket(const std::string& processFolder, const std::string& socketName)
{
    DIR* descriptors = ::opendir((processFolder + "/fd").c_str());
    if (!descriptors)
        return false;
    bool holds = false;
    // Stops at the first descriptor that refers to the socket.
    while (const dirent* descriptor = ::readdir(descriptors)) {
        if (isNumber(descriptor->d_name) &&
            linkTarget(processFolder + "/fd/" + descriptor->d_name) == socketName) {
            holds = true;
            break;
        }
    }
    ::closedir(descriptors);
    return holds;
}

std::vector<long long> processesHolding(const std::string& inode)
{
    const std::string socketName = "socket:[" + inode + "]";
    std::vector<long long> holders;
    DIR* processes = ::opendir("/proc");
    if (!processes)
        return holders;
    while (const dirent* process = ::readdir(processes)) {
        // Several processes can share one socket, for example after fork, so every holder is
        // listed, in /proc order.
        if (isNumber(process->d_name) && holdsSocket(std::string("/proc/") + process->d_name, socketName))
            holders.push_back(std::atoll(process->d_name));
    }
    ::closedir(processes);
    return holders;
}

} // namespace

TcpConnectionOwner findTcpConnectionOwner(const std::string& localAddress, std::uint16_t localPort,
                                          const std::string& remoteAddress, std::uint16_t remotePort)
{
    TcpConnectionOwner owner;
    SocketEntry entry;
    if (!findSocket(localAddress, localPort, remoteAddress, remotePort, entry))
        return owner;
    // found is set even when no process could be seen holding the socket; processIds is then
    // empty.
    owner.found = true;
    owner.userId = entry.userId;
    owner.processIds = processesHolding(entry.inode);
    return owner;
}

std::string processExecutablePath(long long processId)
{
    // Empty when the link cannot be read, for example for a process that has ended.
    return linkTarget("/proc/" + std::to_string(processId) + "/exe");
}

unsigned serviceAccountId()
{
    // Always 0, the user id of root on Linux.
    return 0;
}

} // namespace host
