#pragma once

#include <QObject>

// Where the adapters' DNS servers come from while connected; stored by value.
class DnsType
{
    Q_GADGET

public:
    enum Value { ObtainAutomatically = 0, UseCustomAddresses = 1, Proxy = 2 };
    Q_ENUM(Value)
};
