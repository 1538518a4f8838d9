#pragma once

#include <Poco/Util/ServerApplication.h>

#include <string>

// The lab's stand-in for the provider's backend: an HTTPS server with the
// deployment's backend certificate, on loopback unless told otherwise.
// Once it listens it prints "listening on ADDRESS:PORT" on standard output;
// with port 0 the system picks the port and that line names it.
class LabBackendApplication : public Poco::Util::ServerApplication
{
protected:
    void initialize(Poco::Util::Application& self) override;
    void defineOptions(Poco::Util::OptionSet& options) override;
    int main(const std::vector<std::string>& arguments) override;

private:
    void handleHelp(const std::string& name, const std::string& value);

    bool m_helpRequested = false;
};
