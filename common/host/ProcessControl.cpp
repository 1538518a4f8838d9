#include "host/ProcessControl.h"

#include "host/TcpConnectionOwner.h"

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace host {
namespace {

void unblockSignalsInChild()
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

} // namespace

bool terminateProcess(long long processId, const std::string& executable)
{
    if (processId <= 0 || processExecutablePath(processId) != executable)
        return false;
    return ::kill(static_cast<pid_t>(processId), SIGKILL) == 0;
}

// POCO's threads block SIGTERM, SIGQUIT and SIGPIPE, and a child inherits the
// signal mask of the thread that forks it: the programs started must receive
// those signals like any program.
void startChildrenWithDefaultSignals()
{
    static const int registered = pthread_atfork(nullptr, nullptr, unblockSignalsInChild);
    (void)registered;
}

void capOpenFileLimit(unsigned long limit)
{
    rlimit current{};
    if (::getrlimit(RLIMIT_NOFILE, &current) != 0 || current.rlim_cur <= limit)
        return;
    current.rlim_cur = limit;
    ::setrlimit(RLIMIT_NOFILE, &current);
}

bool emptyFileWithoutFollowingLinks(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

} // namespace host
