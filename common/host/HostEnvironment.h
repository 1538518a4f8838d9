#pragma once

#include <string>

// The emulated Windows host's folders. WINHOST_ROOT names the host's state folder
// (default /var/lib/winhost); WINDIR and PROGRAMDATA default to folders below it.
namespace host {

std::string hostRoot();
std::string windowsFolder();
// The common application data folder (CSIDL_COMMON_APPDATA on Windows).
std::string programDataFolder();
// Where the stand-ins of the Windows tools lie ($WINDIR/system32).
std::string systemToolsFolder();

// Gives this process, and so every program it starts, the host's environment:
// WINDIR and PROGRAMDATA when unset, the system tools first on PATH, and
// PROGRAMDATA among the generic data locations. Safe to call more than once.
void initializeProcessEnvironment();

} // namespace host
