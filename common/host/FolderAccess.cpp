/*
 * Creates a folder if it is absent, then requires a real directory (a link in its place fails),
 * owned by the service account, with the exact mode asked for. restrictToServiceAccount asks for
 * 0755 and openToUsers for 01777, writable by all with the sticky bit. Any failing step returns
 * false.
 */
#include "host/FolderAccess.h"

#include "host/TcpConnectionOwner.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

bool prepareFolder(const std::string& folder, mode_t mode)
{
    // A folder that already exists is accepted and checked like a new one.
    if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    struct stat status = {};
    // lstat: a link put in the folder's place is not followed.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    const uid_t owner = serviceAccountId();
    // lchown runs only when the owner differs, and then also sets the group to 0; a folder with
    // the right owner keeps its group.
    if (status.st_uid != owner && ::lchown(folder.c_str(), owner, 0) != 0)
        return false;
    // Compares all twelve mode bits, setuid, setgid and sticky included, and calls chmod only on a
    // difference.
    return (status.st_mode & 07777) == mode || ::chmod(folder.c_str(), mode) == 0;
}

} // namespace

bool restrictToServiceAccount(const std::string& folder)
{
    return prepareFolder(folder, 0755);
}

bool openToUsers(const std::string& folder)
{
    return prepareFolder(folder, 01777);
}

} // namespace host
