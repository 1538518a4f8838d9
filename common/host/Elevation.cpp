/*
 * Counts as elevated when the effective user id is 0.
 */
#include "host/Elevation.h"

#include <unistd.h>

namespace host {

bool isProcessElevated()
{
    return ::geteuid() == 0;
}

} // namespace host
