#include "host/ProcessStatus.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace host {

// /proc/PID/stat is "PID (COMMAND) STATE ..."; the command may itself contain
// blanks and parentheses, so it ends at the last ')'.
std::optional<ProcessStatus> processStatus(long long processId)
{
    if (processId <= 0)
        return std::nullopt;
    // Read with plain calls: a process that ends while its file is read makes the
    // read fail (ESRCH), which a stream would turn into an exception.
    const int fd = ::open(("/proc/" + std::to_string(processId) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string line;
    char buffer[512];
    ssize_t received;
    while ((received = ::read(fd, buffer, sizeof buffer)) > 0 || (received < 0 && errno == EINTR))
        line.append(buffer, received > 0 ? static_cast<std::size_t>(received) : 0);
    ::close(fd);
    if (received < 0)
        return std::nullopt;
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= line.size())
        return std::nullopt;
    const char state = line[close + 2];
    return ProcessStatus{line.substr(open + 1, close - open - 1), state == 'Z' || state == 'X'};
}

bool isProcessRunning(long long processId)
{
    const std::optional<ProcessStatus> status = processStatus(processId);
    return status && !status->ended;
}

std::optional<int> finishedChildExitCode(long long processId, bool endedByCaller)
{
    int status = 0;
    const pid_t result = ::waitpid(static_cast<pid_t>(processId), &status, WNOHANG);
    if (result == 0 || (result < 0 && errno == EINTR))
        return std::nullopt;
    if (result < 0)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return endedByCaller ? 0 : 128 + WTERMSIG(status);
}

int waitForChild(long long processId)
{
    int status = 0;
    pid_t result;
    while ((result = ::waitpid(static_cast<pid_t>(processId), &status, 0)) < 0 && errno == EINTR) {
    }
    if (result < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool hasChildEnded(long long processId)
{
    siginfo_t info{};
    int result;
    while ((result = ::waitid(P_PID, static_cast<id_t>(processId), &info, WEXITED | WNOHANG | WNOWAIT)) < 0 &&
           errno == EINTR) {
    }
    // Without an ended child waitid leaves the id at 0.
    return result < 0 || info.si_pid != 0;
}

std::string currentProgramPath()
{
    char path[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::string currentProgramFolder()
{
    const std::string path = currentProgramPath();
    return path.substr(0, path.rfind('/'));
}

} // namespace host
