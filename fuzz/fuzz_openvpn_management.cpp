// OpenVPN's management dialect as the client reads it: each line of the input is
// one line from openvpn's management client, handled as the client handles it
// (credentials, state and transition lines, pushed DNS servers, assigned address,
// traffic counters). No management client is connected, so answers go nowhere.

#include "FuzzInput.h"
#include "OpenVpnClient.h"

#include <QHostAddress>

namespace {

class ManagementReader : public OpenVpnClient
{
public:
    ManagementReader()
    {
        ConnectionParameters parameters;
        parameters.userName = QStringLiteral("user");
        parameters.password = QStringLiteral("secret");
        parameters.ipv6Enabled = true;
        setParameters(parameters);
        connect(this, &VpnClient::assignedInternalIp, [](const QString& ip) {
            if (QHostAddress(ip).isNull())
                __builtin_trap(); // only an address may become the tunnel's
        });
    }

    void read(const QString& received)
    {
        const QString line = received.simplified();
        if (line.isEmpty() || checkTransitionLine(line))
            return;
        handleManagementLine(line);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagementReader reader;
    for (const std::string& line : FuzzInput::lines(data, size))
        reader.read(QString::fromUtf8(line.data(), int(line.size())));
    return 0;
}
