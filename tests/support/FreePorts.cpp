/*
 * Finds runs of consecutive free loopback ports by trying to take every port of a run; PortBlocker
 * holds the ports it took until it goes.
 */
#include "FreePorts.h"

#include <QHostAddress>

namespace {

bool runIsFree(int firstPort, int count)
{
    // The probe closes its servers on return, so a run found free is left for the caller to take.
    PortBlocker probe(firstPort, count);
    return probe.isValid();
}

} // namespace

int findFreePortRun(int count, int searchFrom)
{
    // With count 3 from 30000 it tries 30000, 30010, 30020 and so on; 0 means no run fitted below
    // 65000.
    for (int first = searchFrom; first + count < 65000; first += count + 7) {
        if (runIsFree(first, count))
            return first;
    }
    return 0;
}

PortBlocker::PortBlocker(int firstPort, int count)
{
    for (int port = firstPort; port < firstPort + count; ++port) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost, quint16(port))) {
            // Ports taken before the failing one stay held in m_servers until the object goes.
            m_valid = false;
            return;
        }
        m_servers.push_back(std::move(server));
    }
}
