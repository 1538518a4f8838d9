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
// Far above what the service holds (its connections are bounded); a higher
// limit only slows every start.
constexpr unsigned long openFileLimit = 4096;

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
    host::startChildrenWithDefaultSignals();
    host::capOpenFileLimit(openFileLimit);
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
    // A program that has ended since the watcher last looked does
    // not hold its command line any more: the same command may follow at once
    // (a second tunnel right after the first), and its finished line goes first.
    reportFinishedProcesses();

    // The command line is claimed under the lock, so that two connections asking
    // for it at once cannot both start it; the start itself runs outside, so that
    // starts of other connections do not queue behind it.
    const std::list<LaunchSpec>::iterator claim = claimStart(spec, command);
    std::optional<Poco::ProcessHandle> handle;
    try {
        handle.emplace(start(command));
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_runningMutex);
        m_starting.erase(claim);
        throw;
    }

    // The watcher sees the process only from here on, after its started line.
    std::lock_guard<std::mutex> lock(m_runningMutex);
    m_starting.erase(claim);
    m_running.push_back({*handle, spec, command.privateFile, owner, false});
    announceStarted(handle->id());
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
            return static_cast<unsigned long>(p.handle.id()) == processId && p.owner == owner;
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
        Poco::Process::kill(process.handle);
        return StopResult::Stopped;
    } catch (const Poco::Exception& e) {
        process.stopRequested = false;
        ServiceLog::error(m_logPrefix + " Cannot end process " + std::to_string(process.handle.id()) + ": " +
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

std::vector<std::string> ProcessMonitor::collectFinishedProcesses()
{
    std::vector<std::string> lines;
    std::lock_guard<std::mutex> lock(m_runningMutex);
    for (auto process = m_running.begin(); process != m_running.end();) {
        const std::optional<int> exitCode =
            host::finishedChildExitCode(process->handle.id(), process->stopRequested);
        if (!exitCode) {
            ++process;
            continue;
        }
        lines.push_back(finishedLine(process->handle.id(), *exitCode, process->spec.processName()));
        removePrivateFile(process->privateFile);
        process = m_running.erase(process);
    }
    return lines;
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
