#pragma once

namespace host {

// Whether the process runs with administrator rights (an elevated token on
// Windows); here, whether it runs as root.
bool isProcessElevated();

} // namespace host
