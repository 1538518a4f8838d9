#pragma once

#include <string>

namespace host {

// Whether the text is an adapter's interface GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
bool isAdapterIdForm(const std::string& text);

// Whether the host has a network adapter with this interface GUID (a key under
// the TCP/IP interfaces registry key on Windows). Plain C++, for the POCO programs.
bool hasAdapter(const std::string& adapterId);

} // namespace host
