#pragma once

#include <Poco/Net/StreamSocket.h>

#include <string>

// The status link's side in the tunnel service: one blocking connection to the
// client's management server, whole-line sends and a non-blocking line reader.
class TcpClient
{
public:
    static constexpr std::size_t LineBufferSize = 1024;

    TcpClient(const std::string& host, int port);

    bool connect();
    bool isConnected() const { return m_connected; }
    bool send(const std::string& text);
    // The next whole line without its line end, or an empty text when no whole
    // line has arrived yet. A line longer than the buffer is dropped whole.
    std::string readLine();

private:
    static std::string logPrefix() { return "[TcpClient]"; }

    std::string m_host;
    int m_port = 0;
    Poco::Net::StreamSocket m_socket;
    char m_buffer[LineBufferSize] = {};
    std::size_t m_filled = 0;
    bool m_overlong = false;
    bool m_connected = false;
};
