#pragma once

#include "Server.h"

#include <QStringList>

// The recommended servers from the answers of a ping batch ("address:value"
// entries in the order the answers came): the servers of allServers at those
// addresses, fastest first, at most one per country and at most maxCount.
Servers recommendedServers(const QStringList& pingAnswers, const Servers& allServers, int maxCount = 8);
