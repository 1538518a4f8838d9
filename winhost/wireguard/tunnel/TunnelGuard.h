#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// What the tunnel holds goes with the tunnel's process, however it ends, as a
// WireGuard adapter goes with the process that owns it on Windows: a small
// child process waits for this one to end (its pipe closes) and then ends the
// wireguard-go that is still running and gives the lab's resolver back to the
// adapter's DNS servers. A clean stop goes the same way, with wireguard-go
// already stopped.
class TunnelGuard
{
public:
    TunnelGuard() = default;
    ~TunnelGuard();

    TunnelGuard(const TunnelGuard&) = delete;
    TunnelGuard& operator=(const TunnelGuard&) = delete;

    // Starts the guard; false when it cannot run.
    bool start();
    // The wireguard-go to end if this process ends first; 0 once it has been reaped.
    void watchWireGuard(pid_t process);
    // The tunnel's DNS servers become the resolver's while this process runs.
    // False with a reason when the lab's resolver cannot take them.
    bool holdResolver(const std::vector<std::string>& servers, std::string* error);
    // Lets the guard do its part now and waits for it: the resolver is the adapter's again.
    void stop();

private:
    static void guard(int pipeFd, pid_t tunnelProcess, const std::string& resolverPath);

    pid_t m_guard = -1;
    int m_pipe = -1;
    std::string m_resolverPath;
};
