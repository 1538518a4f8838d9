#pragma once

#include "LaunchCommand.h"
#include "LaunchPolicy.h"
#include "LaunchSpec.h"

#include <Poco/BasicEvent.h>
#include <Poco/Process.h>

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace VpnService {

// Starts the processes the clients ask for, watches them, and announces each end
// with a finished line. One per service process, owned by the application, which
// hands it to every connection.
//
// Lock order: the running-list mutex comes before the send mutex of a connection
// (started lines are sent with the running-list mutex held), never the reverse.
// processFinished is raised without it.
class ProcessMonitor
{
public:
    enum class StopResult { Stopped, NotRunning, Failed };
    // Names the connection a process was started for.
    using ConnectionId = unsigned long long;

    explicit ProcessMonitor(LaunchPolicy policy);
    ~ProcessMonitor();

    ProcessMonitor(const ProcessMonitor&) = delete;
    ProcessMonitor& operator=(const ProcessMonitor&) = delete;

    // Stops the watcher at the service's end; connections made after it are refused.
    void shutDown();
    bool isShutDown() const;

    // Starts a process for the connection owner and watches it. announceStarted
    // gets its id before the watcher can see it, so that its started line always
    // precedes its finished line. Throws LaunchError.
    void launch(const LaunchSpec& spec, ConnectionId owner,
                const std::function<void(Poco::ProcessHandle::PID)>& announceStarted);
    // Remembers a process to start when the service ends. Throws LaunchError when
    // the request is refused or the list is full.
    void addAtExit(const LaunchSpec& spec);
    // Ends a watched process that the connection owner started; its finished line
    // follows from the watcher.
    StopResult stop(unsigned long processId, ConnectionId owner);
    // Ends every openvpn this service started and still watches, whichever
    // connection asked for it; returns how many.
    int stopOpenVpn();
    // Starts every process registered for the service's end, once.
    void runAtExit();

    static std::string startedLine(Poco::ProcessHandle::PID processId, const std::string& name);

    // Raised with each finished line.
    Poco::BasicEvent<const std::string> processFinished;

private:
    using ProcessId = Poco::ProcessHandle::PID;

    struct RunningProcess
    {
        ProcessId processId;
        LaunchSpec spec;
        std::string privateFile;
        ConnectionId owner;
        bool stopRequested;
    };

    struct AtExitProcess
    {
        LaunchSpec spec;
        LaunchCommand command;
    };

    bool isRunning(const LaunchSpec& spec);
    std::list<LaunchSpec>::iterator claimStart(const LaunchSpec& spec, const LaunchCommand& command);
    static ProcessId start(const LaunchCommand& command);
    void watch();
    void reportFinishedProcesses();
    std::vector<std::string> collectFinishedProcesses();
    std::vector<ProcessId> runningProcessIds();
    StopResult end(RunningProcess& process);

    const std::string m_logPrefix = "[ProcessMonitor]";
    const LaunchPolicy m_policy;

    std::mutex m_runningMutex;
    std::vector<RunningProcess> m_running;
    // Command lines being started outside the lock, so that none starts twice.
    std::list<LaunchSpec> m_starting;

    std::mutex m_atExitMutex;
    std::vector<AtExitProcess> m_atExit;

    mutable std::mutex m_stopMutex;
    std::condition_variable m_stopCondition;
    bool m_stopRequested = false;
    std::thread m_watcher;
};

} // namespace VpnService
