/*
 * Client side of WireGuard's userspace control protocol. It locates an interface's socket under
 * the emulated host's root, sends one request and collects the answer. It also converts base64
 * keys into the hex that the protocol carries. transact opens a new connection for each request
 * and closes it once the answer's closing empty line has arrived; answerErrno then reads the
 * status out of that answer.
 */
#include "UapiSocket.h"

#include "host/HostEnvironment.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Uapi {
namespace {

int base64Value(char c)
{
    // Maps the standard base64 alphabet to 0-63; '=' and every other character give -1.
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::string socketFolder()
{
    return host::hostRoot() + "/run/wireguard";
}

std::string socketPath(const std::string& interfaceName)
{
    // "wg0" gives hostRoot() followed by "/run/wireguard/wg0.sock".
    return socketFolder() + "/" + interfaceName + ".sock";
}

bool transact(const std::string& interfaceName, const std::string& request, std::string* answer)
{
    answer->clear();
    const std::string path = socketPath(interfaceName);
    sockaddr_un address{};
    // A '/' would let the name reach outside the socket folder, and the path plus its terminating
    // zero must fit in sun_path.
    if (interfaceName.empty() || interfaceName.find('/') != std::string::npos ||
        path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool done =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && writeAll(fd, request);
    // Reads until the answer holds its closing empty line; end of stream or an error before that
    // makes the call fail.
    while (done && answer->find("\n\n") == std::string::npos) {
        char buffer[4096];
        const ssize_t received = ::read(fd, buffer, sizeof buffer);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            done = false;
        else
            answer->append(buffer, static_cast<std::size_t>(received));
    }
    ::close(fd);
    return done;
}

int answerErrno(const std::string& answer)
{
    const std::size_t position = answer.find("errno=");
    if (position == std::string::npos)
        return -1;
    // atoi takes the digits after "errno=", so "errno=0", the protocol's success, gives 0.
    return std::atoi(answer.c_str() + position + 6);
}

std::string hexKey(const std::string& base64Key)
{
    // 32 bytes: 43 significant characters and one "=".
    if (base64Key.size() != 44 || base64Key[43] != '=')
        return std::string();
    std::string bytes;
    unsigned int accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < 43; ++i) {
        const int value = base64Value(base64Key[i]);
        if (value < 0)
            return std::string();
        // Each character adds 6 bits, and a byte is taken whenever 8 are pending. 42 characters
        // give 31 bytes with 4 bits left over; the 43rd character brings that to 10 and yields the
        // 32nd byte, and the final 2 bits are dropped unchecked.
        accumulator = (accumulator << 6) | static_cast<unsigned int>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((accumulator >> bits) & 0xff));
        }
    }
    if (bytes.size() != 32)
        return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        // High nibble first, so byte 0xA3 gives "a3".
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0xf]);
    }
    return hex;
}

} // namespace Uapi
