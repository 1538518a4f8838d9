#pragma once

#include "ConnectionRegistry.h"
#include "ProcessMonitor.h"

#include <Poco/Net/ServerSocket.h>
#include <Poco/ThreadPool.h>
#include <Poco/Types.h>
#include <Poco/Util/ServerApplication.h>

#include <memory>
#include <string>
#include <vector>

namespace VpnService {

// The runner service program: runs in a console or as a service, serves the
// command channel on the loopback address, and resets the kill switch and DNS at
// start.
class ServiceApplication : public Poco::Util::ServerApplication
{
public:
    explicit ServiceApplication(Poco::UInt16 port);
    ~ServiceApplication() override;

    // 57555. Tests that run several services side by side name another port in
    // ORVANE_RUNNER_PORT.
    static Poco::UInt16 commandPort();

    // Only a framework action ran (help, service registration): the entry point
    // leaves out its clean-up.
    bool isCleanupSkipped() const { return m_skipCleanup; }

    // The end of a run, also after an error: starts the processes registered for
    // it, stops watching, and closes the connections, cutting those whose clients
    // do not answer the close.
    void finishRun();

protected:
    void initialize(Poco::Util::Application& self) override;
    void defineOptions(Poco::Util::OptionSet& options) override;
    void handleOption(const std::string& name, const std::string& value) override;
    int main(const std::vector<std::string>& args) override;

private:
    void serveUntilTerminated();
    void displayHelp() const;
    std::string logPath() const;
    std::string applicationFolder() const;
    bool runTool(const std::string& name, const std::vector<std::string>& arguments);
    void initializeEnvironment();
    void checkPort(Poco::UInt16 port);
    Poco::Net::ServerSocket listeningSocket() const;
    void log(const std::string& text) const;

    const Poco::UInt16 m_port;
    bool m_networkInitialized = false;
    bool m_helpRequested = false;
    bool m_skipCleanup = false;
    const std::string m_logPrefix = "[ServiceApplication]";
    std::string m_commandPath;
    std::string m_logFile;
    // Declared before the connection threads, so that it outlives them.
    ConnectionRegistry m_connections;
    // Made once the application folder is known; connections hold it by reference.
    std::unique_ptr<ProcessMonitor> m_monitor;
    // Each connection keeps one thread for its whole life. Made once the process
    // runs as it will (a daemon forks first, and threads do not pass a fork); it
    // lives as long as the application, beyond the last connection.
    std::unique_ptr<Poco::ThreadPool> m_connectionThreads;
};

} // namespace VpnService
