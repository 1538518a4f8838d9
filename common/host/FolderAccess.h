#pragma once

#include <string>

// Access to the shared data folders (their ACLs on Windows: SYSTEM and the
// Administrators alone, or the Users group allowed to add files). Plain C++, for
// the POCO programs too.
namespace host {

// Creates the folder when missing and gives it to the service account, writable
// by that account alone. A link in its place is refused. True on success.
bool restrictToServiceAccount(const std::string& folder);

// Creates the folder when missing, owned by the service account, where every
// user may add files and remove only their own. True on success.
bool openToUsers(const std::string& folder);

} // namespace host
