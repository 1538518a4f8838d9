#pragma once

#include <QTcpServer>
#include <memory>
#include <vector>

// Finds a run of consecutive free loopback TCP ports, so tests that need a
// port range do not depend on what else runs on the machine.
int findFreePortRun(int count, int searchFrom = 30000);

// Holds loopback ports taken for the life of the object.
class PortBlocker
{
public:
    // Takes count ports from firstPort on; isValid() tells whether all could be taken.
    PortBlocker(int firstPort, int count);
    bool isValid() const { return m_valid; }

private:
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
    bool m_valid = true;
};
