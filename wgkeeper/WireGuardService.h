#pragma once

// The tunnel service's three roles: run the tunnel inside the service process,
// install and start the service, stop and remove it.
class WireGuardService
{
public:
    virtual ~WireGuardService() = default;
    virtual int run() = 0;
    virtual void add() = 0;
    virtual void remove() = 0;
    virtual void stop() = 0;
};
