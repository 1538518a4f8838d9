#pragma once

#include "Server.h"

// Decodes the server list feed: an XML document of <server> elements, each a
// VPN server with its attributes. Invalid, unknown-country and duplicate
// servers are skipped with a warning; servers with a load text of "0.00" are not
// available and left out. The result is grouped by lower-cased country code in
// ascending order and sorted by city within a country. A document that breaks
// off yields the servers read so far, in document order.
Servers parseServerList(const QString& xmlText);
