#pragma once

#include <Poco/Util/ServerApplication.h>

#include <string>

// The "--run" role: the service process that the service control manager starts.
class WireGuardServiceApplication : public Poco::Util::ServerApplication
{
public:
    static const std::string LogPrefix;

    // "wireguard-windows-service.log" in the shared data folder.
    static std::string logPath();

protected:
    void initialize(Poco::Util::Application& self) override;
    void defineOptions(Poco::Util::OptionSet& options) override;
    int main(const std::vector<std::string>& arguments) override;

private:
    void handleRun(const std::string& name, const std::string& value);
    void handlePort(const std::string& name, const std::string& value);

    std::string m_logPath;
    std::string m_configPath;
    int m_port = 0;
    bool m_runRequested = false;
};
