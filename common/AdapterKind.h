#pragma once

#include <QString>

// What kind of network adapter a connection runs over.
enum class AdapterKind : int {
    Generic = 0,
    OpenVpnTap = 1,
    Wintun = 2,
    WireGuard = 3,
};

// "OpenVPN TAP", "Wintun", "WireGuard", or "Generic" for any other value.
QString adapterKindName(AdapterKind kind);
