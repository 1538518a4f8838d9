#include "PingTests.h"

// The ping tests over the raw ICMP socket the system falls back to.
int main(int argc, char* argv[])
{
    const bool isolated = PrivateLoopback::enter();
    QCoreApplication app(argc, argv);
    PingTests tests(isolated, false);
    return QTest::qExec(&tests, argc, argv);
}

#include "moc_PingTests.cpp"
