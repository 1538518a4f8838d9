/*
 * Wraps one Poco stream socket for the status link. connect() records whether it succeeded, and
 * send() writes a whole text in one call. readLine() builds incoming bytes into lines across
 * calls, keeping a partial line in the fixed buffer until its line end arrives.
 */
#include "TcpClient.h"

#include "ServiceLog.h"

#include <Poco/Exception.h>
#include <Poco/Net/SocketAddress.h>

TcpClient::TcpClient(const std::string& host, int port) : m_host(host), m_port(port) {}

bool TcpClient::connect()
{
    try {
        // On failure the exception is logged and m_connected stays false.
        m_socket.connect(Poco::Net::SocketAddress(m_host, static_cast<Poco::UInt16>(m_port)));
        m_connected = true;
        ServiceLog::information(logPrefix() + " Creating a connection: SUCCESS");
    } catch (const Poco::Exception& exception) {
        ServiceLog::error(logPrefix() + " Socket connection error: " + exception.displayText());
    }
    return m_connected;
}

bool TcpClient::send(const std::string& text)
{
    try {
        // One call per line: the state and counter lines come from different threads.
        m_socket.sendBytes(text.data(), static_cast<int>(text.size()));
        return true;
    } catch (const Poco::Exception& exception) {
        ServiceLog::error(logPrefix() + " Data send error: " + exception.displayText());
        return false;
    }
}

std::string TcpClient::readLine()
{
    try {
        // Only bytes already available are read, one at a time, so the call does not wait for the
        // peer.
        while (m_socket.available() > 0) {
            char byte = 0;
            if (m_socket.receiveBytes(&byte, 1) != 1)
                break;
            if (byte == '\n') {
                std::size_t length = m_filled;
                // A CR before the LF is dropped, so CR LF lines and LF lines read alike; an empty
                // line also returns empty text, just like no line.
                if (length > 0 && m_buffer[length - 1] == '\r')
                    --length;
                const std::string line(m_buffer, length);
                const bool overlong = m_overlong;
                m_filled = 0;
                m_overlong = false;
                if (overlong) {
                    ServiceLog::warning(logPrefix() + " Line longer than " + std::to_string(LineBufferSize) +
                                        " bytes dropped");
                    continue;
                }
                ServiceLog::information(logPrefix() + " Got line from socket: '" + line + "'");
                return line;
            }
            // Beyond 1024 bytes, further bytes are thrown away and the line is marked overlong;
            // 1030 bytes and then LF keep 1024, and the whole line is dropped when its LF arrives.
            if (m_filled < LineBufferSize)
                m_buffer[m_filled++] = byte;
            else
                m_overlong = true;
        }
    } catch (const Poco::Exception& exception) {
        ServiceLog::error(logPrefix() + " Data receive error: " + exception.displayText());
    }
    // A partial line stays in the buffer for the next call and is only logged here.
    if (m_filled > 0)
        ServiceLog::warning(logPrefix() + " Data is not complete: '" + std::string(m_buffer, m_filled) + "'");
    return std::string();
}
