#include "StopSignal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace StopSignal {
namespace {

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t stopped = 0;

void onSignal(int)
{
    const int savedErrno = errno;
    stopped = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

bool install()
{
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0 || ::sigaction(SIGINT, &action, nullptr) != 0)
        return false;
    // A service process may inherit a mask that blocks them (its starter waited for
    // its own termination that way); the threads started before keep theirs, so
    // the signal lands on this thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    return ::pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr) == 0;
}

bool wait(int timeoutMs)
{
    if (stopped)
        return true;
    pollfd entry = {pipeFds[0], POLLIN, 0};
    ::poll(&entry, 1, timeoutMs);
    return stopped;
}

} // namespace StopSignal
