/*
 * Turns the three termination signals into posts on one unnamed semaphore, which wait() takes; the
 * semaphore's count keeps a signal that came before the wait.
 */
#include "TerminationRequest.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <semaphore.h>

namespace VpnService {
namespace {

sem_t requests;

void onSignal(int)
{
    sem_post(&requests); // async-signal-safe
}

} // namespace

void TerminationRequest::catchSignals()
{
    sem_init(&requests, 0, 0);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGQUIT, SIGTERM})
        sigaction(signal, &action, nullptr);
}

void TerminationRequest::wait()
{
    // Only an interruption by a signal (EINTR) repeats the wait; success or any other failure
    // returns.
    while (sem_wait(&requests) != 0 && errno == EINTR) {
    }
}

} // namespace VpnService
