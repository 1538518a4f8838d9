#include "ProcessMonitor.h"

#include "LaunchError.h"
#include "ServiceLog.h"

#include "host/ProcessStatus.h"

#include <Poco/Environment.h>
#include <Poco/Exception.h>
#include <Poco/Path.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace VpnService {
namespace {

constexpr int unwatchedWaitMs = 10000;
constexpr int unwatchedPollMs = 10;

std::string finishedLine(Poco::ProcessHandle::PID processId, int exitCode, const std::string& name)
{
    return "finished:" + std::to_string(processId) + "," + std::to_string(exitCode) + "," + name;
}

void removePrivateFile(const std::string& path)
{
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove(path, ignored);
}

// POCO's threads block SIGTERM, SIGQUIT and SIGPIPE, and a child inherits the
// signal mask of the thread that forks it: the programs the service starts must
// receive those signals like any program.
void unblockSignalsInChild()
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

} // namespace

ProcessMonitor::ProcessMonitor(LaunchPolicy policy)
    : m_policy(std::move(policy)), m_watcher(&ProcessMonitor::watch, this)
{
    static const int registered = pthread_atfork(nullptr, nullptr, unblockSignalsInChild);
    (void)registered;
}

ProcessMonitor::~ProcessMonitor()
{
    shutDown();
}

void ProcessMonitor::launch(const LaunchSpec& spec,
                            const std::function<void(Poco::ProcessHandle::PID)>& announceStarted)
{
    // Checked before taking the lock: reading the caller's files must never hold
    // up the watcher or the other connections.
    const LaunchCommand command = m_policy.authorize(spec);

    // Check and start under one lock, so that two connections asking for the
    // same command line at once cannot both start it.
    std::lock_guard<std::mutex> lock(m_runningMutex);
    const bool duplicate =
        std::any_of(m_running.begin(), m_running.end(),
                    [&spec](const RunningProcess& process) { return process.spec == spec; });
    if (duplicate) {
        removePrivateFile(command.privateFile);
        throw LaunchError("process already running");
    }
    const Poco::ProcessHandle handle = start(command);
    m_running.push_back({handle, spec, command.privateFile, false});
    announceStarted(handle.id());
}

void ProcessMonitor::addAtExit(const LaunchSpec& spec)
{
    LaunchCommand command = m_policy.authorize(spec);
    std::lock_guard<std::mutex> lock(m_atExitMutex);
    m_atExit.push_back({spec, std::move(command)});
}

ProcessMonitor::StopResult ProcessMonitor::stop(unsigned long processId)
{
    // Under the lock the watcher cannot collect the process, so its id cannot
    // have passed to another process yet.
    std::lock_guard<std::mutex> lock(m_runningMutex);
    const auto process =
        std::find_if(m_running.begin(), m_running.end(), [processId](const RunningProcess& p) {
            return static_cast<unsigned long>(p.handle.id()) == processId;
        });
    if (process == m_running.end())
        return StopResult::NotRunning;
    try {
        process->stopRequested = true;
        Poco::Process::kill(process->handle);
        return StopResult::Stopped;
    } catch (const Poco::Exception& e) {
        process->stopRequested = false;
        ServiceLog::error(m_logPrefix + " Cannot end process " + std::to_string(processId) + ": " +
                          e.displayText());
        return StopResult::Failed;
    }
}

void ProcessMonitor::launchUnwatched(const std::string& program, const std::vector<std::string>& arguments)
{
    Poco::Path found;
    if (!Poco::Path::find(Poco::Environment::get("PATH", ""), program, found))
        throw LaunchError::systemError("Cannot launch process: " + program, ENOENT);
    const Poco::ProcessHandle handle = start({found.toString(), arguments, std::string()});
    // The connection's next request is often an openvpn start, which the kill of
    // an init request must not hit: give the program a few seconds to finish.
    for (int waited = 0; waited < unwatchedWaitMs; waited += unwatchedPollMs) {
        if (host::finishedChildExitCode(handle.id(), false))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(unwatchedPollMs));
    }
    // Kept only to collect the process when it ends.
    std::lock_guard<std::mutex> lock(m_runningMutex);
    m_unwatched.push_back(handle);
}

void ProcessMonitor::runAtExit()
{
    std::lock_guard<std::mutex> lock(m_atExitMutex);
    ServiceLog::information(m_logPrefix + " At exit handler started");
    ServiceLog::information(m_logPrefix + " Processes to launch: " + std::to_string(m_atExit.size()));
    for (const AtExitProcess& process : m_atExit) {
        try {
            const Poco::ProcessHandle handle = start(process.command);
            ServiceLog::information(m_logPrefix + " Started (" +
                                    startedLine(handle.id(), process.spec.processName()) + ")");
        } catch (const LaunchError& e) {
            ServiceLog::error("error:" + process.spec.path + "," + e.what());
        }
    }
    m_atExit.clear();
    ServiceLog::information(m_logPrefix + " At exit handler finished");
}

std::string ProcessMonitor::startedLine(Poco::ProcessHandle::PID processId, const std::string& name)
{
    return "started:" + std::to_string(processId) + ",0," + name;
}

// The private file of a command is removed when the start fails; after a start it
// belongs to the process.
Poco::ProcessHandle ProcessMonitor::start(const LaunchCommand& command)
{
    const std::string launcherMessage = "Cannot launch process: " + command.program;
    std::error_code error;
    int missing = 0;
    if (!std::filesystem::exists(command.program, error))
        missing = ENOENT;
    else if (!std::filesystem::is_regular_file(command.program, error))
        missing = EACCES;
    // The system reports a program it cannot run only inside the started child,
    // where the caller would never see it; checking first gives the reason.
    else if (::access(command.program.c_str(), X_OK) != 0)
        missing = errno;
    if (missing != 0) {
        removePrivateFile(command.privateFile);
        throw LaunchError::systemError(launcherMessage, missing);
    }

    const Poco::Process::Args arguments(command.arguments.begin(), command.arguments.end());
    try {
        return Poco::Process::launch(command.program, arguments);
    } catch (const Poco::SystemException& e) {
        const int code = errno;
        removePrivateFile(command.privateFile);
        throw LaunchError::systemError(e.message(), code);
    } catch (const Poco::Exception& e) {
        removePrivateFile(command.privateFile);
        throw LaunchError("create process error: " + e.message());
    }
}

void ProcessMonitor::watch()
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    while (!m_stopCondition.wait_for(lock, std::chrono::milliseconds(1000),
                                     [this] { return m_stopRequested; })) {
        lock.unlock();
        reportFinishedProcesses();
        reapUnwatchedProcesses();
        lock.lock();
    }
}

void ProcessMonitor::reportFinishedProcesses()
{
    std::lock_guard<std::mutex> lock(m_runningMutex);
    for (auto process = m_running.begin(); process != m_running.end();) {
        const std::optional<int> exitCode =
            host::finishedChildExitCode(process->handle.id(), process->stopRequested);
        if (!exitCode) {
            ++process;
            continue;
        }
        const std::string line = finishedLine(process->handle.id(), *exitCode, process->spec.processName());
        removePrivateFile(process->privateFile);
        process = m_running.erase(process);
        ServiceLog::information(m_logPrefix + " Finished (" + line + ")");
        processFinished.notify(this, line);
    }
}

void ProcessMonitor::reapUnwatchedProcesses()
{
    std::lock_guard<std::mutex> lock(m_runningMutex);
    m_unwatched.erase(std::remove_if(m_unwatched.begin(), m_unwatched.end(),
                                     [](const Poco::ProcessHandle& handle) {
                                         return host::finishedChildExitCode(handle.id(), false).has_value();
                                     }),
                      m_unwatched.end());
}

void ProcessMonitor::shutDown()
{
    {
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopRequested = true;
    }
    m_stopCondition.notify_all();
    if (m_watcher.joinable() && m_watcher.get_id() != std::this_thread::get_id())
        m_watcher.join();
}

bool ProcessMonitor::isShutDown() const
{
    std::lock_guard<std::mutex> lock(m_stopMutex);
    return m_stopRequested;
}

} // namespace VpnService
