/*
 * Reads the /proc/self/exe link for the program's full path, and cuts that path at its last slash
 * to get the folder.
 */
#include "ProgramFolder.h"

#include <climits>
#include <unistd.h>

std::string programPath()
{
    char path[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

std::string programFolder()
{
    const std::string path = programPath();
    return path.substr(0, path.rfind('/'));
}
