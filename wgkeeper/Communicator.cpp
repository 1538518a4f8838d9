#include "Communicator.h"

#include "ServiceLog.h"
#include "WireGuardService.h"

namespace ServiceLog = VpnService::ServiceLog;

namespace {

// The order follows the State enum, because stateName indexes this array by the state's value.
const char* const StateNames[] = {"UNKNOWN",      "PREPARING",    "CONNECTING",   "CONNECTED",
                                  "DISCONNECTING", "DISCONNECTED", "RECONNECTING", "ERROR"};

} // namespace

Communicator::Communicator(int port, WireGuardService* service)
    : m_client("127.0.0.1", port)
    , m_readTimer(ReadStartDelayMs, ReadPeriodMs)
    , m_pollTimer(PollStartDelayMs, QuickPollPeriodMs)
    , m_service(service)
{
}

Communicator::~Communicator()
{
    stopTimers();
}

void Communicator::stopTimers()
{
    m_readTimer.stop();
    m_pollTimer.stop();
}

void Communicator::pollSlowly()
{
    // Safe from the timer's own callback: it takes effect after the current interval.
    m_pollTimer.setPeriodicInterval(PollPeriodMs);
}

bool Communicator::connect()
{
    return m_client.connect();
}

std::string Communicator::stateName(State state, const std::string& text)
{
    // Only Error carries text: Error with "timeout" gives "ERROR:timeout".
    if (state == Error)
        return text.empty() ? "ERROR" : "ERROR:" + text;
    return StateNames[state];
}

void Communicator::sendState(State state, const std::string& text)
{
    // The state is stored even when the line cannot be sent.
    m_state = state;
    sendLine(">STATE", stateName(state, text), true);
}

void Communicator::sendLine(const std::string& key, const std::string& value, bool log)
{
    // An empty value, or a client that is not connected, sends nothing.
    if (value.empty() || !m_client.isConnected())
        return;
    const std::string line = key + ":" + value;
    if (log)
        ServiceLog::information(logPrefix() + " " + line);
    m_client.send(line + "\n");
}

void Communicator::start()
{
    ServiceLog::information(logPrefix() + " Starting listening");
    m_readTimer.start(Poco::TimerCallback<Communicator>(*this, &Communicator::readCommand));
    m_pollTimer.start(Poco::TimerCallback<Communicator>(*this, &Communicator::poll));
}

void Communicator::stop()
{
    m_readTimer.stop();
    ServiceLog::information(logPrefix() + " Stopping listening");
}

void Communicator::readCommand(Poco::Timer&)
{
    const std::string line = m_client.readLine();
    if (line.empty())
        return;
    // signal SIGTERM is the only command understood, and it stops the service.
    if (line == "signal SIGTERM")
        m_service->stop();
    else
        ServiceLog::warning("[Communicator] Unknown command '" + line + "'!");
}
