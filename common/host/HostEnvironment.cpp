/*
 * Works out the emulated host's folders from WINHOST_ROOT, WINDIR and PROGRAMDATA, each falling
 * back to a folder below the host root when unset or empty, and writes them into this process's
 * environment. initializeProcessEnvironment fills the unset variables first and only then reads
 * PROGRAMDATA back, so the data list gets the value a child process will actually see.
 */
#include "host/HostEnvironment.h"

#include <cstdlib>
#include <sstream>

namespace host {
namespace {

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool listContains(const std::string& list, const std::string& entry)
{
    std::stringstream stream(list);
    std::string item;
    // Entries are split on ':' and compared whole, so "/a/b" does not match "/a/bc".
    while (std::getline(stream, item, ':')) {
        if (item == entry)
            return true;
    }
    return false;
}

void setIfUnset(const char* name, const std::string& value)
{
    // An empty variable counts as unset and is overwritten; a set one is kept.
    if (environmentValue(name).empty())
        ::setenv(name, value.c_str(), 1);
}

} // namespace

std::string hostRoot()
{
    const std::string root = environmentValue("WINHOST_ROOT");
    return root.empty() ? std::string("/var/lib/winhost") : root;
}

std::string windowsFolder()
{
    const std::string dir = environmentValue("WINDIR");
    return dir.empty() ? hostRoot() + "/Windows" : dir;
}

std::string programDataFolder()
{
    const std::string dir = environmentValue("PROGRAMDATA");
    return dir.empty() ? hostRoot() + "/ProgramData" : dir;
}

std::string systemToolsFolder()
{
    return windowsFolder() + "/system32";
}

void initializeProcessEnvironment()
{
    setIfUnset("WINDIR", windowsFolder());
    setIfUnset("PROGRAMDATA", programDataFolder());

    const std::string tools = systemToolsFolder();
    const std::string path = environmentValue("PATH");
    if (!listContains(path, tools)) {
        // Prepending puts the tools ahead of programs of the same name; an empty PATH gets no ':',
        // so no empty entry is added.
        const std::string newPath = path.empty() ? tools : tools + ":" + path;
        ::setenv("PATH", newPath.c_str(), 1);
    }

    // Qt's generic data locations come from XDG_DATA_DIRS here; on Windows the
    // list holds the common application data folder, so it is added last.
    std::string dataDirs = environmentValue("XDG_DATA_DIRS");
    if (dataDirs.empty())
        dataDirs = "/usr/local/share:/usr/share";
    const std::string programData = environmentValue("PROGRAMDATA");
    if (!listContains(dataDirs, programData)) {
        dataDirs += ":" + programData;
        ::setenv("XDG_DATA_DIRS", dataDirs.c_str(), 1);
    }
}

} // namespace host
