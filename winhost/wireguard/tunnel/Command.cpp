/*
 * Starts programs without a shell, each with standard input on /dev/null and both output streams
 * merged onto one close-on-exec pipe whose reading end goes back to the caller. start hands the
 * work to posix_spawnp. startWithFolderAt forks by hand, because its child must enter a private
 * mount namespace and bind a folder before exec; it therefore resolves the program path and builds
 * argv before forking, so the child only makes system calls. run builds on start, reads the pipe
 * to its end, then reaps the child. Both start paths reset signal dispositions and the mask so the
 * caller's signal set-up does not leak into the program.
 */
#include "Command.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Command {
namespace {

// The program's full path from PATH, found before a fork: the child of a
// threaded process may only make system calls.
std::string programPath(const std::string& name)
{
    // A name with a slash is used as given, the same way exec treats it.
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // Example: PATH "/usr/bin::/bin" yields "/usr/bin", then an empty segment that end > start
    // skips, then "/bin". The start <= size bound also visits a trailing empty segment. An empty
    // result means nothing executable was found, and startWithFolderAt treats that as failure.
    for (std::size_t start = 0, end; start <= folders.size(); start = end + 1) {
        end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

// By this point standard error is the pipe, so the caller reads this line as the program's output.
// Exit code 127 then shows up as the child's status.
[[noreturn]] void failInChild(const char* text)
{
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
    ::_exit(127);
}

// In the child, between fork and exec: system calls only.
[[noreturn]] void runWithFolderAt(const char* program, char* const* argv, const char* folder,
                                  const char* mountPoint, int outputFd)
{
    // If the redirection fails there is no channel for a message yet, so the child exits with 127
    // and writes nothing.
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(outputFd, STDOUT_FILENO) < 0 ||
        ::dup2(outputFd, STDERR_FILENO) < 0)
        ::_exit(127);
    // The caller may have blocked or caught signals; the program starts clean.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    // Some signals, such as SIGKILL and SIGSTOP, refuse a new action; the loop ignores those
    // failures.
    for (int number = 1; number < NSIG; ++number)
        ::sigaction(number, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Private first: a bind mount must not travel back to the caller's namespace.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        failInChild("Cannot make a mount namespace of its own\n");
    if (::mkdir(mountPoint, 0755) != 0 && errno != EEXIST)
        failInChild("Cannot create the mount point\n");
    if (::mount(folder, mountPoint, nullptr, MS_BIND, nullptr) != 0)
        failInChild("Cannot bind the folder to the mount point\n");
    ::execve(program, argv, environ);
    failInChild("Cannot run the program\n");
}

} // namespace

pid_t start(const std::vector<std::string>& arguments, int* outputFd)
{
    int pipeFds[2];
    // Both ends are close-on-exec. The dup2 copies onto descriptors 1 and 2 do not carry that
    // flag, so only the originals close at exec.
    if (arguments.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // The caller may have blocked or caught signals; the child starts clean.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // An all-signals default set makes every signal the caller catches start at its default action
    // in the child.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int result = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeFds[1]);
    if (result != 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    *outputFd = pipeFds[0];
    return pid;
}

pid_t startWithFolderAt(const std::vector<std::string>& arguments, const std::string& folder,
                        const std::string& mountPoint, int* outputFd)
{
    const std::string program = arguments.empty() ? std::string() : programPath(arguments.front());
    int pipeFds[2];
    if (program.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0)
        runWithFolderAt(program.c_str(), argv.data(), folder.c_str(), mountPoint.c_str(), pipeFds[1]);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    *outputFd = pipeFds[0];
    return pid;
}

// The pipe is drained before waitpid. Waiting first could leave a chatty child blocked on a full
// pipe buffer forever.
int run(const std::vector<std::string>& arguments, std::string* output)
{
    int outputFd = -1;
    const pid_t pid = start(arguments, &outputFd);
    if (pid < 0)
        return -1;
    char buffer[4096];
    for (;;) {
        const ssize_t received = ::read(outputFd, buffer, sizeof buffer);
        if (received < 0 && errno == EINTR)
            continue;
        // Zero is end-of-file, once every writer, the child's own children included, has closed
        // the pipe.
        if (received <= 0)
            break;
        if (output)
            output->append(buffer, static_cast<std::size_t>(received));
    }
    ::close(outputFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A child ended by a signal reports -1, the same as one that could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace Command
