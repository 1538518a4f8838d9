#include "WindowsCommunicator.h"

#include "ServiceLog.h"
#include "WindowsWireGuardService.h"

namespace {

const char* const StateNames[] = {"UNKNOWN",       "PREPARING",    "CONNECTING",   "CONNECTED",
                                  "DISCONNECTING", "DISCONNECTED", "RECONNECTING", "ERROR"};

// Process-wide, as the service process runs one tunnel.
std::atomic<bool> adapterOpened{false};
// Like adapterOpened above, this flag is shared by all communicators in the process, so CONNECTED
// goes out at most once per process.
std::atomic<bool> connectedSent{false};

} // namespace

const std::string WindowsCommunicator::NoAnswerText = "The server does not answer";

WindowsCommunicator::WindowsCommunicator(int port, WindowsWireGuardService* service)
    : m_client("127.0.0.1", port), m_service(service), m_readTimer(ReadStartDelayMs, ReadPeriodMs),
      m_pollTimer(PollStartDelayMs, QuickPollPeriodMs)
{
}

WindowsCommunicator::~WindowsCommunicator()
{
    m_readTimer.stop();
    m_pollTimer.stop();
}

bool WindowsCommunicator::connect()
{
    return m_client.connect();
}

void WindowsCommunicator::setAdapterName(const std::string& name)
{
    // The mutex guards the name from openAdapter, which reads it on a poll timer thread.
    std::lock_guard<std::mutex> lock(m_adapterMutex);
    m_adapterName = name;
}

std::string WindowsCommunicator::stateName(State state, const std::string& text)
{
    if (state == Error)
        return text.empty() ? "ERROR" : "ERROR:" + text;
    return StateNames[state];
}

void WindowsCommunicator::sendState(State state, const std::string& text)
{
    m_state = state;
    sendLine(">STATE", stateName(state, text), true);
}

void WindowsCommunicator::sendLine(const std::string& key, const std::string& value, bool log)
{
    if (value.empty() || !m_client.isConnected())
        return;
    const std::string line = key + ":" + value;
    if (log)
        ServiceLog::information(logPrefix() + " " + line);
    m_client.send(line + "\n");
}

void WindowsCommunicator::start()
{
    ServiceLog::information(logPrefix() + " Starting listening");
    m_readTimer.start(Poco::TimerCallback<WindowsCommunicator>(*this, &WindowsCommunicator::readCommand));
    m_pollTimer.start(Poco::TimerCallback<WindowsCommunicator>(*this, &WindowsCommunicator::poll));
}

void WindowsCommunicator::stop()
{
    m_readTimer.stop();
    ServiceLog::information(logPrefix() + " Stopping listening");
}

void WindowsCommunicator::readCommand(Poco::Timer&)
{
    const std::string line = m_client.readLine();
    if (line.empty())
        return;
    if (line == "signal SIGTERM")
        m_service->stop();
    else
        ServiceLog::warning(logPrefix() + " Unknown command '" + line + "'!");
}

bool WindowsCommunicator::openAdapter()
{
    if (!m_driver.isLoaded()) {
        ServiceLog::error(logPrefix() + " Failed to initialize WireGuardNT, error '" + m_driver.loadError() +
                          "'");
        return false;
    }
    const std::string version = m_driver.runningVersion();
    // A reported version of 0.0 is taken to mean no driver is running.
    if (version == "0.0") {
        ServiceLog::error(logPrefix() + " Driver version is empty");
        return false;
    }
    ServiceLog::information(logPrefix() + " WireGuardNT " + version + " loaded");
    std::lock_guard<std::mutex> lock(m_adapterMutex);
    if (!m_driver.openAdapter(m_adapterName)) {
        ServiceLog::error(logPrefix() + " Can't open adapter '" + m_adapterName + "'");
        return false;
    }
    return true;
}

bool WindowsCommunicator::readPeerStatus(WireGuardDriver::PeerStatus* status)
{
    if (!adapterOpened) {
        if (!openAdapter())
            return false;
        // The flag is set only after a successful open, so a failed open is tried again on each
        // poll until the handshake time runs out.
        adapterOpened = true;
    }
    return m_driver.readPeerStatus(status);
}

void WindowsCommunicator::poll(Poco::Timer&)
{
    if (m_gaveUp)
        return;
    // The handshake clock starts at the first poll, not at construction.
    if (!m_polled) {
        m_firstPoll.update();
        m_polled = true;
    }
    WireGuardDriver::PeerStatus status;
    const bool read = readPeerStatus(&status);
    if (!connectedSent) {
        // A failed read counts the same as a missing handshake, and lastHandshake 0 means there
        // has been none yet.
        if (!read || status.lastHandshake == 0) {
            if (m_firstPoll.isElapsed(HandshakeTimeoutMs * 1000))
                giveUp();
            return;
        }
        sendState(Connected);
        connectedSent = true;
        // Safe from the timer's own callback: it takes effect after the current interval.
        m_pollTimer.setPeriodicInterval(PollPeriodMs);
    }
    // Counters go out on every successful read after CONNECTED, including the poll that sent it.
    if (read)
        reportCounters(status);
}

void WindowsCommunicator::reportCounters(const WireGuardDriver::PeerStatus& status)
{
    // This line is sent without logging because it repeats every second; 1500 bytes received and
    // 900 sent give >BYTECOUNT:1500 B, 900 B.
    sendLine(">BYTECOUNT", std::to_string(status.received) + " B, " + std::to_string(status.sent) + " B",
             false);
}

void WindowsCommunicator::giveUp()
{
    // Setting m_gaveUp first makes later polls return at once, so the error is sent only once.
    m_gaveUp = true;
    ServiceLog::error(logPrefix() + " No handshake with the server in " +
                      std::to_string(HandshakeTimeoutMs / 1000) + " s, ending the tunnel");
    sendState(Error, NoAnswerText);
    m_service->stop();
}
