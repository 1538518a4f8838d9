#pragma once

#include <QString>

// Tests and texts for the kinds of identifier a server can be named by.

// A dotted IPv4 address with all four parts ("10.1" is not one).
bool isIPv4Address(const QString& text);
// A valid URL host; two-character texts are country codes, never host names.
bool isHostName(const QString& text);
bool isUuid(const QString& text);
// "VPN location in 'DE, Berlin' (10.0.0.1)", without "VPN " when vpn is false.
QString locationText(const QString& place, const QString& address, bool vpn);
