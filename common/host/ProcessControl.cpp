#include "host/ProcessControl.h"

#include "host/TcpConnectionOwner.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace host {

bool terminateProcess(long long processId, const std::string& executable)
{
    if (processId <= 0 || processExecutablePath(processId) != executable)
        return false;
    return ::kill(static_cast<pid_t>(processId), SIGKILL) == 0;
}

bool emptyFileWithoutFollowingLinks(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    return true;
}

} // namespace host
