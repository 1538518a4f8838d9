/*
 * Maps each adapter kind to its display name, with "Generic" for Generic and for any value outside
 * the enum.
 */
#include "AdapterKind.h"

QString adapterKindName(AdapterKind kind)
{
    switch (kind) {
    case AdapterKind::OpenVpnTap:
        return QStringLiteral("OpenVPN TAP");
    case AdapterKind::Wintun:
        return QStringLiteral("Wintun");
    case AdapterKind::WireGuard:
        return QStringLiteral("WireGuard");
    case AdapterKind::Generic:
        break;
    }
    return QStringLiteral("Generic");
}
