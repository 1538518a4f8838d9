/*
 * Starts a program detached on POSIX systems by forking twice. The middle child makes a new
 * session, forks the grandchild that runs the program, reports its id on a pipe and exits at once,
 * so the caller can reap it. After the id, end of file on the pipe means the exec succeeded,
 * because the close-on-exec pipe closes at exec. An extra errno value means the exec failed.
 */
#include "host/DetachedProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace host {
namespace {

std::string findProgram(const std::string& program)
{
    // A name containing a slash is used as given, relative or absolute, without checking it.
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    // The <= also visits a trailing empty entry, and empty entries mean the current folder: PATH
    // "/bin::/usr/bin" tries /bin, ., then /usr/bin.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& extra)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // Variables named in extra are dropped from the inherited environment and appended with
        // the new values, so the extra values replace the inherited ones.
        if (extra.count(text.substr(0, text.find('='))) == 0)
            entries.push_back(text);
    }
    for (const auto& variable : extra)
        entries.push_back(variable.first + "=" + variable.second);
    return entries;
}

// The pointers point into texts, so texts must outlive them and must not be resized. The trailing
// null ends the array, as execve expects.
std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    return pointers;
}

bool readAll(int fd, void* data, std::size_t size)
{
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(fd, bytes + done, size - done);
        // Interrupted reads are retried. End of file or an error before size bytes have arrived
        // counts as failure.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// Runs in the grandchild after fork: only calls that are safe there.
[[noreturn]] void execute(const char* program, char** argv, char** envp, int reportFd)
{
    // The grandchild inherits the caller's signal mask and SIGPIPE setting. Both are reset so the
    // program starts with the defaults.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    // Standard input, output and error all go to /dev/null. If it cannot be opened, the inherited
    // descriptors stay.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    ::execve(program, argv, envp);
    const int error = errno;
    // Reached only when execve fails. 127 is the shell's exit code for a command that could not be
    // run.
    [[maybe_unused]] const ssize_t written = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

} // namespace

long long startDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& extraEnvironment)
{
    // Everything the children need is made before the fork: after it, a
    // threaded caller's child may only make calls that allocate nothing.
    std::string path = findProgram(program);
    if (path.empty())
        return 0;
    // argv[0] is the program as given, not the path that was found.
    std::vector<std::string> argumentTexts = {program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environmentTexts = environmentWith(extraEnvironment);
    std::vector<char*> argv = pointersTo(argumentTexts);
    std::vector<char*> envp = pointersTo(environmentTexts);

    // The middle child reports the grandchild's id on this pipe, the grandchild
    // its exec error; a successful exec closes the pipe.
    int report[2];
    // O_CLOEXEC keeps the pipe out of the started program and lets a successful exec close the
    // grandchild's write end.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return 0;
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            execute(path.c_str(), argv.data(), envp.data(), report[1]);
        // A failed fork writes -1 here, which the parent rejects through the processId > 0 test.
        [[maybe_unused]] const ssize_t written = ::write(report[1], &grandchild, sizeof grandchild);
        ::_exit(grandchild > 0 ? 0 : 1);
    }
    ::close(report[1]);
    pid_t processId = -1;
    int execError = 0;
    bool started = false;
    if (middle > 0) {
        // Reaps the middle child, retrying when a signal interrupts, so it does not stay a zombie.
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        // The first read gets the grandchild's id. The second blocks until the grandchild's exec
        // closes the pipe (no data, success) or it writes its errno (failure).
        started = readAll(report[0], &processId, sizeof processId) && processId > 0 &&
                  !readAll(report[0], &execError, sizeof execError);
    }
    ::close(report[0]);
    // 0 means not started. A program not found, a pipe failure or a failed first fork also give 0.
    return started ? processId : 0;
}

} // namespace host
