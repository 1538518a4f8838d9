#pragma once

#include <QtGlobal>

// The last traffic counters a tunnel reported, in bytes.
struct ConnectionStatistics
{
    quint64 received = 0;
    quint64 sent = 0;
};
