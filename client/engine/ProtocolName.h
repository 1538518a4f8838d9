#pragma once

#include <QString>

// The name of a NetworkProtocol value as the user reads it ("OpenVPN (UDP)",
// "OpenVPN (TCP)", "Stealth", "WireGuard"); empty for other values.
QString protocolName(int protocol, bool lowerCase = false);
