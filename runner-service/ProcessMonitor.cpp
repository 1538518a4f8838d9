#include "ProcessMonitor.h"

#include "LaunchError.h"
#include "ServiceLog.h"

#include "host/ProcessControl.h"
#include "host/ProcessStatus.h"

#include <Poco/Exception.h>
#include <Poco/String.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <list>
#include <optional>
#include <thread>
#include <unistd.h>

namespace VpnService {
namespace {

const int watchIntervalMilliseconds = 20;

// The client registers a handful of clean-up commands; more is a caller
// filling the service's memory.
constexpr std::size_t atExitLimit = 64;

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

} // namespace

ProcessMonitor::ProcessMonitor(LaunchPolicy policy)
    : m_policy(std::move(policy)), m_watcher(&ProcessMonitor::watch, this)
{
}

ProcessMonitor::~ProcessMonitor()
{
    shutDown();
}

void ProcessMonitor::launch(const LaunchSpec& spec, ConnectionId owner,
                            const std::function<void(Poco::ProcessHandle::PID)>& announceStarted)
{
    // Checked before taking the lock: reading the caller's files must never hold
    // up the watcher or the other connections.
    const LaunchCommand command = m_policy.authorize(spec);
    // A program that has ended since the watcher last looked does not hold its
    // command line any more: the same command may follow at once (a second
    // tunnel right after the first), and its finished line goes first. Only a
    // command line still held needs the look: the lines go to every connection.
    if (isRunning(spec))
        reportFinishedProcesses();

    // The command line is claimed under the lock, so that two connections asking
    // for it at once cannot both start it; the start itself runs outside, so that
    // starts of other connections do not queue behind it.
    const std::list<LaunchSpec>::iterator claim = claimStart(spec, command);
    ProcessId processId = 0;
    try {
        processId = start(command);
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_runningMutex);
        m_starting.erase(claim);
        throw;
    }

    // The watcher sees the process only from here on, after its started line.
    std::lock_guard<std::mutex> lock(m_runningMutex);
    m_starting.erase(claim);
    m_running.push_back({processId, spec, command.privateFile, owner, false});
    announceStarted(processId);
}

bool ProcessMonitor::isRunning(const LaunchSpec& spec)
{
    std::lock_guard<std::mutex> lock(m_runningMutex);
    return std::any_of(m_running.begin(), m_running.end(),
                       [&spec](const RunningProcess& process) { return process.spec == spec; });
}

std::list<LaunchSpec>::iterator ProcessMonitor::claimStart(const LaunchSpec& spec,
                                                           const LaunchCommand& command)
{
    std::lock_guard<std::mutex> lock(m_runningMutex);
    const bool running = std::any_of(m_running.begin(), m_running.end(),
                                     [&spec](const RunningProcess& process) { return process.spec == spec; });
    if (running || std::find(m_starting.begin(), m_starting.end(), spec) != m_starting.end()) {
        removePrivateFile(command.privateFile);
        throw LaunchError("process already running");
    }
    return m_starting.insert(m_starting.end(), spec);
}

void ProcessMonitor::addAtExit(const LaunchSpec& spec)
{
    LaunchCommand command = m_policy.authorize(spec);
    std::lock_guard<std::mutex> lock(m_atExitMutex);
    if (m_atExit.size() >= atExitLimit) {
        removePrivateFile(command.privateFile);
        throw LaunchError("too many atexit processes");
    }
    m_atExit.push_back({spec, std::move(command)});
}

// A connection reaches only its own processes: the ids of all of them travel to
// every connection in the finished lines.
ProcessMonitor::StopResult ProcessMonitor::stop(unsigned long processId, ConnectionId owner)
{
    // Under the lock the watcher cannot collect the process, so its id cannot
    // have passed to another process yet.
    std::lock_guard<std::mutex> lock(m_runningMutex);
    const auto process =
        std::find_if(m_running.begin(), m_running.end(), [processId, owner](const RunningProcess& p) {
            return static_cast<unsigned long>(p.processId) == processId && p.owner == owner;
        });
    if (process == m_running.end())
        return StopResult::NotRunning;
    return end(*process);
}

// Only by the ids this service recorded: an openvpn of anyone else on the
// machine is none of its business.
int ProcessMonitor::stopOpenVpn()
{
    std::lock_guard<std::mutex> lock(m_runningMutex);
    int ended = 0;
    for (RunningProcess& process : m_running) {
        if (!process.stopRequested && Poco::toLower(process.spec.processName()) == "openvpn" &&
            end(process) == StopResult::Stopped)
            ++ended;
    }
    return ended;
}

// Called with the running-list mutex held.
ProcessMonitor::StopResult ProcessMonitor::end(RunningProcess& process)
{
    try {
        process.stopRequested = true;
        Poco::Process::kill(process.processId);
        return StopResult::Stopped;
    } catch (const Poco::Exception& e) {
        process.stopRequested = false;
        ServiceLog::error(m_logPrefix + " Cannot end process " + std::to_string(process.processId) + ": " +
                          e.displayText());
        return StopResult::Failed;
    }
}

void ProcessMonitor::runAtExit()
{
    std::lock_guard<std::mutex> lock(m_atExitMutex);
    ServiceLog::information(m_logPrefix + " At exit handler started");
    ServiceLog::information(m_logPrefix + " Processes to launch: " + std::to_string(m_atExit.size()));
    for (const AtExitProcess& process : m_atExit) {
        try {
            const ProcessId processId = start(process.command);
            ServiceLog::information(m_logPrefix + " Started (" +
                                    startedLine(processId, process.spec.processName()) + ")");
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
ProcessMonitor::ProcessId ProcessMonitor::start(const LaunchCommand& command)
{
    const std::string launcherMessage = "Cannot launch process: " + command.program;
    std::error_code error;
    int missing = 0;
    if (!std::filesystem::exists(command.program, error))
        missing = ENOENT;
    else if (!std::filesystem::is_regular_file(command.program, error))
        missing = EACCES;
    // Checked first, so that the caller hears why: missing, not a file, not runnable.
    else if (::access(command.program.c_str(), X_OK) != 0)
        missing = errno;
    if (missing != 0) {
        removePrivateFile(command.privateFile);
        throw LaunchError::systemError(launcherMessage, missing);
    }

    const long long processId = host::startProcess(command.program, command.arguments);
    if (processId <= 0) {
        const int code = errno;
        removePrivateFile(command.privateFile);
        throw LaunchError::systemError(launcherMessage, code);
    }
    return static_cast<ProcessId>(processId);
}

// The client waits for finished lines (the kill switch before the tunnel starts,
// the DNS helper's runs in turn): a look every 20 ms keeps that wait short, for
// a waitpid per running program.
void ProcessMonitor::watch()
{
    std::unique_lock<std::mutex> lock(m_stopMutex);
    while (!m_stopCondition.wait_for(lock, std::chrono::milliseconds(watchIntervalMilliseconds),
                                     [this] { return m_stopRequested; })) {
        lock.unlock();
        reportFinishedProcesses();
        lock.lock();
    }
}

// The finished lines go out after the lock is released: sending them to every
// connection must not hold up the starts. A process's started line went out
// before the watcher could see it, so it still comes first.
void ProcessMonitor::reportFinishedProcesses()
{
    for (const std::string& line : collectFinishedProcesses()) {
        ServiceLog::information(m_logPrefix + " Finished (" + line + ")");
        processFinished.notify(this, line);
    }
}

// The ends are looked for without the lock, which every start and stop needs: an
// ended child keeps its id until it is collected, under the lock, so a stop
// cannot meet another process by that id.
std::vector<std::string> ProcessMonitor::collectFinishedProcesses()
{
    std::vector<ProcessId> ended;
    for (const ProcessId processId : runningProcessIds()) {
        if (host::hasChildEnded(processId))
            ended.push_back(processId);
    }
    std::vector<std::string> lines;
    if (ended.empty())
        return lines;
    std::lock_guard<std::mutex> lock(m_runningMutex);
    for (auto process = m_running.begin(); process != m_running.end();) {
        // Another thread may have collected it since.
        const bool isEnded = std::find(ended.begin(), ended.end(), process->processId) != ended.end();
        const std::optional<int> exitCode =
            isEnded ? host::finishedChildExitCode(process->processId, process->stopRequested) : std::nullopt;
        if (!exitCode) {
            ++process;
            continue;
        }
        lines.push_back(finishedLine(process->processId, *exitCode, process->spec.processName()));
        removePrivateFile(process->privateFile);
        process = m_running.erase(process);
    }
    return lines;
}

std::vector<ProcessMonitor::ProcessId> ProcessMonitor::runningProcessIds()
{
    std::lock_guard<std::mutex> lock(m_runningMutex);
    std::vector<ProcessId> ids;
    ids.reserve(m_running.size());
    for (const RunningProcess& process : m_running)
        ids.push_back(process.processId);
    return ids;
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
