#include "PingTests.h"

// The ping tests over datagram ICMP sockets.
int main(int argc, char* argv[])
{
    const bool isolated = PrivateLoopback::enter();
    QCoreApplication app(argc, argv);
    PingTests tests(isolated, true);
    return QTest::qExec(&tests, argc, argv);
}

#include "moc_PingTests.cpp"
