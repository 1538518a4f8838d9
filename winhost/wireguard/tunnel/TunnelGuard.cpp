#include "TunnelGuard.h"

#include "ResolverFile.h"
#include "host/ProcessStatus.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The id was recorded by the tunnel's process. A wireguard-go that had ended,
// not yet collected, when that process was killed has been collected since, and
// its id may belong to another program by now.
bool isWireGuard(pid_t process)
{
    const std::optional<host::ProcessStatus> status = host::processStatus(process);
    return status && !status->ended && status->command == "wireguard-go";
}

} // namespace

TunnelGuard::~TunnelGuard()
{
    stop();
}

bool TunnelGuard::start()
{
    std::string error;
    m_resolverPath = ResolverFile::isRequested() ? ResolverFile::path(&error) : std::string();
    int pipeFds[2];
    if (m_guard > 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const pid_t tunnelProcess = ::getpid();
    const pid_t child = ::fork();
    if (child == 0)
        guard(pipeFds[0], tunnelProcess, m_resolverPath);
    ::close(pipeFds[0]);
    if (child < 0) {
        ::close(pipeFds[1]);
        return false;
    }
    m_guard = child;
    m_pipe = pipeFds[1];
    return true;
}

void TunnelGuard::watchWireGuard(pid_t process)
{
    if (m_pipe < 0)
        return;
    // A message is shorter than the pipe's atomic size: it arrives whole.
    while (::write(m_pipe, &process, sizeof process) < 0 && errno == EINTR) {
    }
}

bool TunnelGuard::holdResolver(const std::vector<std::string>& servers, std::string* error)
{
    if (!ResolverFile::isRequested() || servers.empty())
        return true;
    if (m_resolverPath.empty()) {
        ResolverFile::path(error);
        return false;
    }
    const long tunnelProcess = ::getpid();
    long holder = 0;
    const bool written = ResolverFile::update(m_resolverPath, [&](const std::string& text) {
        const std::string held = ResolverFile::heldBy(text, tunnelProcess, servers);
        holder = ResolverFile::holder(held);
        return held;
    });
    if (!written)
        *error = "cannot rewrite '" + m_resolverPath + "'";
    else if (holder != tunnelProcess)
        *error = "the resolver is held by process " + std::to_string(holder);
    return written && holder == tunnelProcess;
}

void TunnelGuard::stop()
{
    if (m_guard <= 0)
        return;
    ::close(m_pipe);
    m_pipe = -1;
    int status = 0;
    while (::waitpid(m_guard, &status, 0) < 0 && errno == EINTR) {
    }
    m_guard = -1;
}

// Runs in the child until the tunnel's process ends or stops it. The child of a
// process with threads: it keeps to system calls and the memory allocator (which
// the C library makes safe after fork).
void TunnelGuard::guard(int pipeFd, pid_t tunnelProcess, const std::string& resolverPath)
{
    ::prctl(PR_SET_NAME, "tunnel-guard");
    // A copy of the service's sockets or files here would keep them open after it ends.
    if (pipeFd > 3)
        ::close_range(3, static_cast<unsigned>(pipeFd) - 1, 0);
    ::close_range(static_cast<unsigned>(pipeFd) + 1, ~0U, 0);
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int standard = 0; nothing >= 0 && standard < 3; ++standard)
        ::dup2(nothing, standard);
    // Stop controls are for the service process; the guard ends with it.
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        ::signal(signalNumber, SIG_IGN);

    pid_t wireGuard = 0;
    pid_t message = 0;
    for (;;) {
        const ssize_t count = ::read(pipeFd, &message, sizeof message);
        if (count < 0 && errno == EINTR)
            continue;
        if (count != static_cast<ssize_t>(sizeof message))
            break;
        wireGuard = message;
    }
    if (wireGuard > 0 && isWireGuard(wireGuard))
        ::kill(wireGuard, SIGTERM);
    if (!resolverPath.empty()) {
        ResolverFile::update(resolverPath, [&](const std::string& text) {
            return ResolverFile::releasedBy(text, tunnelProcess);
        });
    }
    ::_exit(0);
}
