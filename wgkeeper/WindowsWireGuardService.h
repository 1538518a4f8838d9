#pragma once

#include "WindowsCommunicator.h"

#include <memory>
#include <string>

// The tunnel as a service of the service control manager: "--add" installs and
// starts it, "--remove" stops and deletes it, and the service process runs the
// tunnel library on the configuration file while reporting to the client.
class WindowsWireGuardService
{
public:
    static const std::string ServiceName;
    static const std::string DisplayName;
    static const std::string Description;
    static const std::string RingLogFileName;

    WindowsWireGuardService(const std::string& configPath, int port);
    ~WindowsWireGuardService();

    WindowsWireGuardService(const WindowsWireGuardService&) = delete;
    WindowsWireGuardService& operator=(const WindowsWireGuardService&) = delete;

    // The service process: runs the tunnel library until the tunnel ends.
    int run();
    void add();
    void remove();
    // Asks the service control manager to stop this service: the tunnel ends as
    // with "--remove", and the service, marked for deletion, goes.
    void stop();

    // The adapter is named after the configuration file: tun0.conf gives tun0.
    static std::string adapterName(const std::string& configPath);
    // Whether path names a file inside the shared configuration folder, links
    // resolved: the only files this privileged program runs or deletes.
    static bool isSharedConfigFile(const std::string& path);

private:
    // Marks the existing service for deletion, stops it and waits for its
    // process to end; false when the stop control failed.
    bool stopAndDelete();
    std::string ringLogPath() const;
    void reportError(const std::string& text);
    // Tells the service control manager that this service's work is done.
    void reportServiceStopped();
    static void deleteFile(const std::string& path);

    std::string m_configPath;
    int m_port = 0;
    std::unique_ptr<WindowsCommunicator> m_communicator;
};
