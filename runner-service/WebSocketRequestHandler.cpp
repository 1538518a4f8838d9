/*
 * Serves one command connection. The constructor subscribes to the monitor's finished lines.
 * handleRequest checks the service state and the handshake, registers the connection and reads
 * text frames until the client closes, and handleText passes each request on to the monitor.
 * Replies and finished lines all go out through sendText, which serializes writes with the send
 * mutex; closeNormally and abortConnection take the same mutex, so they can run beside the receive
 * loop. Once the socket is reset after the loop, later sends and closes do nothing.
 */
#include "WebSocketRequestHandler.h"

#include "ConnectionRegistry.h"
#include "ServiceLog.h"

#include <Poco/Buffer.h>
#include <Poco/Delegate.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Timespan.h>

#include <atomic>
#include <ctime>

namespace VpnService {
namespace {

// Compared exactly with the whole frame text, before any parsing; any other spelling goes to the
// parser.
const std::string killOpenVpnRequest = "start: <kill openvpn>";
// A frame with a larger payload makes receiveFrame fail, and the catch in handleRequest then ends
// the connection.
const int maximumFrameSize = 1024 * 1024;
// A client that stops reading must not hold up the watcher, the other
// connections or the service's end for longer than this.
const Poco::Timespan sendTimeout(10, 0);

// Shared by all handlers: the atomic pre-increment gives each handler a distinct id starting at 1,
// and the monitor uses it as the owner of the processes the handler starts.
std::atomic<ProcessMonitor::ConnectionId> lastConnectionId{0};

void answerWithoutBody(Poco::Net::HTTPServerResponse& response, Poco::Net::HTTPResponse::HTTPStatus status)
{
    // A content length of 0 lets the client read the whole answer without waiting for the
    // connection to close.
    response.setStatusAndReason(status);
    response.setContentLength(0);
    response.send();
}

} // namespace

WebSocketRequestHandler::WebSocketRequestHandler(ProcessMonitor& monitor, ConnectionRegistry& connections)
    : m_monitor(monitor), m_connections(connections), m_connectionId(++lastConnectionId)
{
    // Paired with handlerDestroyed in the destructor, so each handler is counted for its whole
    // life, including handlers refused before add.
    m_connections.handlerCreated();
    // Subscribed before any request is read, so each finished line raised while the handler lives
    // reaches this connection.
    m_monitor.processFinished += Poco::delegate(this, &WebSocketRequestHandler::onProcessFinished);
}

WebSocketRequestHandler::~WebSocketRequestHandler()
{
    m_monitor.processFinished -= Poco::delegate(this, &WebSocketRequestHandler::onProcessFinished);
    m_connections.handlerDestroyed();
}

void WebSocketRequestHandler::handleRequest(Poco::Net::HTTPServerRequest& request,
                                            Poco::Net::HTTPServerResponse& response)
{
    if (m_monitor.isShutDown()) {
        // The service is ending: nothing can be started any more.
        answerWithoutBody(response, Poco::Net::HTTPResponse::HTTP_SERVICE_UNAVAILABLE);
        return;
    }
    if (!acceptHandshake(request, response))
        return;
    // Added only after a successful handshake and removed before the socket is closed, so the
    // registry holds this handler only while m_socket is set.
    m_connections.add(this);
    ServiceLog::information(m_logPrefix + " Connection established");
    try {
        // An exception ends only this connection; the handler then unregisters and closes just as
        // after a normal end.
        receiveRequests();
    } catch (const Poco::Exception& e) {
        ServiceLog::error(m_logPrefix + " Connection error: " + e.displayText());
    } catch (const std::exception& e) {
        ServiceLog::error(m_logPrefix + " Connection error: " + e.what());
    }
    m_connections.remove(this);
    closeSocket();
    ServiceLog::information(m_logPrefix + " WebSocket connection closed");
}

bool WebSocketRequestHandler::acceptHandshake(Poco::Net::HTTPServerRequest& request,
                                              Poco::Net::HTTPServerResponse& response)
{
    // Every web browser names the page in an Origin header; the client sends none.
    // Without this check any web page could drive the service through the loopback.
    if (request.has("Origin")) {
        ServiceLog::error(m_logPrefix + " Connection refused, request from the web origin '" +
                          request.get("Origin") + "'");
        answerWithoutBody(response, Poco::Net::HTTPResponse::HTTP_FORBIDDEN);
        return false;
    }

    try {
        // The constructor performs the handshake and sends the upgrade response; it throws
        // WebSocketException when the request is not a valid upgrade.
        auto socket = std::make_unique<Poco::Net::WebSocket>(request, response);
        // A day: an idle connection stays open, and only after that does receiveFrame time out,
        // which the catch in handleRequest handles.
        socket->setReceiveTimeout(Poco::Timespan(86400, 0));
        socket->setMaxPayloadSize(maximumFrameSize);
        socket->setSendTimeout(sendTimeout);
        // Replies are small and wanted at once, not gathered with later ones.
        socket->setNoDelay(true);
        // Published under the send mutex, because sendText may already be running for a finished
        // line on another thread.
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_socket = std::move(socket);
        return true;
    } catch (const Poco::Net::WebSocketException& e) {
        ServiceLog::error(m_logPrefix + " Connection error: " + e.displayText());
        // An unsupported version is answered with the version this server speaks, so the client
        // can try again.
        if (e.code() == Poco::Net::WebSocket::WS_ERR_HANDSHAKE_UNSUPPORTED_VERSION)
            response.set("Sec-WebSocket-Version", Poco::Net::WebSocket::WEBSOCKET_VERSION);
        answerWithoutBody(response, Poco::Net::HTTPResponse::HTTP_BAD_REQUEST);
        return false;
    }
}

void WebSocketRequestHandler::receiveRequests()
{
    // One buffer serves every frame; receiveFrame appends to it, so it is emptied before each
    // read.
    Poco::Buffer<char> buffer(0);
    for (;;) {
        buffer.resize(0);
        int flags = 0;
        const int length = m_socket->receiveFrame(buffer, flags);
        const int opcode = flags & Poco::Net::WebSocket::FRAME_OP_BITMASK;
        // A read of nothing without any frame flags is the client closing the
        // connection; an empty text frame is a request like any other.
        if (opcode == Poco::Net::WebSocket::FRAME_OP_CLOSE || length < 0 || (length == 0 && flags == 0))
            return;
        // Any other opcode, such as binary or ping, is logged and skipped; the connection stays
        // open.
        if (opcode != Poco::Net::WebSocket::FRAME_OP_TEXT) {
            ServiceLog::error(m_logPrefix + " Received data is not a FRAME_TEXT");
            continue;
        }
        // Requests are handled one at a time on this thread, so a slow launch delays the next
        // request of this connection.
        handleText(std::string(buffer.begin(), static_cast<std::size_t>(length)));
    }
}

void WebSocketRequestHandler::closeSocket()
{
    // Closing and dropping the socket under the send mutex means a concurrent send either finishes
    // first or finds no socket and drops its line.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (!m_socket)
        return;
    try {
        m_socket->close();
    } catch (const Poco::Exception&) {
        // Already gone; nothing to release.
    }
    m_socket.reset();
}

void WebSocketRequestHandler::closeNormally()
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (!m_socket)
        return;
    try {
        // Sends a close frame but keeps the socket. The client's answering close ends the receive
        // loop, and handleRequest then releases the socket.
        m_socket->shutdown(Poco::Net::WebSocket::WS_NORMAL_CLOSE, "");
    } catch (const Poco::Exception& e) {
        ServiceLog::error(m_logPrefix + " Close error: " + e.displayText());
    }
}

void WebSocketRequestHandler::abortConnection()
{
    // Taking the send mutex waits for any frame still being sent; the ten-second send timeout
    // bounds that wait.
    std::lock_guard<std::mutex> lock(m_sendMutex);
    endReceiving();
}

// Called with the send mutex held: the receive loop sees the end of the
// connection and the handler finishes.
void WebSocketRequestHandler::endReceiving()
{
    if (!m_socket)
        return;
    try {
        // Shutting the receive side makes the pending receiveFrame read nothing or fail; either
        // way receiveRequests ends.
        m_socket->shutdownReceive();
    } catch (const Poco::Exception&) {
        // Already gone; the receive loop ends either way.
    }
}

void WebSocketRequestHandler::handleText(const std::string& text)
{
    ServiceLog::information(m_logPrefix + " Request: [" + text + "]");
    if (text == killOpenVpnRequest) {
        ServiceLog::information(m_logPrefix +
                                " Special request to terminate openvpn (if still he is running still)");
        killOpenVpn();
        return;
    }

    CommandParser::Request request;
    // A failed parse is answered with an error line, and the connection stays open for the next
    // request.
    if (!CommandParser::parse(text, request)) {
        ServiceLog::error(m_logPrefix + " Parse error, request=" + text);
        sendError("parse command error");
        return;
    }
    switch (request.command) {
    case CommandParser::Command::Start:
        handleStart(request.spec);
        break;
    case CommandParser::Command::Init:
        ServiceLog::information(m_logPrefix + " Handler for init stage");
        // Init does the same as the special kill request.
        killOpenVpn();
        break;
    case CommandParser::Command::AtExit:
        handleAtExit(request.spec);
        break;
    case CommandParser::Command::Stop:
        handleStop(request.processId);
        break;
    case CommandParser::Command::None:
        break;
    }
}

void WebSocketRequestHandler::handleStart(const LaunchSpec& spec)
{
    try {
        // The callback runs inside launch, before the watcher can report the process, so the
        // started line goes out ahead of its finished line. Capturing spec by reference holds
        // because launch returns before handleStart does.
        m_monitor.launch(spec, m_connectionId, [this, &spec](Poco::ProcessHandle::PID processId) {
            const std::string line = ProcessMonitor::startedLine(processId, spec.processName());
            ServiceLog::information(m_logPrefix + " Started (" + line + ")");
            sendText(line);
        });
    } catch (const std::exception& e) {
        ServiceLog::information(m_logPrefix + " Exception");
        sendError(e.what());
    }
}

void WebSocketRequestHandler::handleAtExit(const LaunchSpec& spec)
{
    try {
        m_monitor.addAtExit(spec);
    } catch (const std::exception& e) {
        sendError(e.what());
    }
}

void WebSocketRequestHandler::handleStop(unsigned long processId)
{
    // A stop that succeeds sends nothing here: the finished line comes later from the watcher,
    // through onProcessFinished.
    switch (m_monitor.stop(processId, m_connectionId)) {
    case ProcessMonitor::StopResult::Stopped:
        break;
    case ProcessMonitor::StopResult::NotRunning:
        sendError("process does not exist");
        break;
    case ProcessMonitor::StopResult::Failed:
        sendError("close process error");
        break;
    }
}

void WebSocketRequestHandler::killOpenVpn()
{
    const int ended = m_monitor.stopOpenVpn();
    ServiceLog::information(m_logPrefix + " Ended openvpn processes: " + std::to_string(ended));
}

// Every reply ends with one zero byte, which clients strip.
void WebSocketRequestHandler::sendText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_sendMutex);
    if (!m_socket)
        return;
    // The zero byte counts in the frame length: "ok" goes out as three bytes.
    const std::string payload = text + '\0';
    try {
        m_socket->sendFrame(payload.data(), static_cast<int>(payload.size()),
                            Poco::Net::WebSocket::FRAME_TEXT);
    } catch (const Poco::Exception& e) {
        ServiceLog::error(m_logPrefix + " SendFrame error: " + e.displayText());
        // A frame may have gone out in part: the connection cannot carry another.
        endReceiving();
    }
}

void WebSocketRequestHandler::sendError(const std::string& message)
{
    // The format is "error:<seconds since the epoch>,<message>", logged and then sent through
    // sendText.
    const std::string line = "error:" + std::to_string(std::time(nullptr)) + "," + message;
    ServiceLog::error(m_logPrefix + " Process error: " + line);
    sendText(line);
}

void WebSocketRequestHandler::onProcessFinished(const void*, const std::string& line)
{
    // Each handler gets every finished line, also for processes that other connections started; a
    // handler with no socket drops the line in sendText.
    sendText(line);
}

} // namespace VpnService
