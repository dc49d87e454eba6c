// The data and settings locations. Owns the keep-nothing switch, which only SetKeepNothing writes.
#include "keep/folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool keepNothing = false;

// An environment variable that holds an absolute path; a relative one is ignored, as the XDG rules say.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

// The base folder from the XDG variable, or HOME and the default below it; empty when neither.
std::string BaseFolder(const char* variable, const char* belowHome)
{
    std::string base = AbsoluteVariable(variable);
    if (!base.empty()) {
        return base;
    }
    const std::string home = AbsoluteVariable("HOME");
    if (home.empty()) {
        return {};
    }
    return home + "/" + belowHome;
}

}  // namespace

void SetKeepNothing(bool value)
{
    keepNothing = value;
}

bool KeepNothing()
{
    return keepNothing;
}

bool MakeFolders(const std::string& path, std::string* reason)
{
    // Each level in turn, so that the folders made above ours get 0700 as well; existing ones are
    // left as they are.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *reason = "cannot make the folder " + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *reason = path + " is not a folder";
        return false;
    }
    return true;
}

std::string DataFolderLocation(std::string* reason)
{
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    if (keepNothing) {
        why = "--no-keep was given";
        return {};
    }
    const std::string base = BaseFolder("XDG_DATA_HOME", ".local/share");
    if (base.empty()) {
        why = "neither XDG_DATA_HOME nor HOME names a folder";
        return {};
    }
    return base + "/vektrel";
}

std::string DataFolder(std::string* reason)
{
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    const std::string folder = DataFolderLocation(&why);
    if (folder.empty() || !MakeFolders(folder, &why)) {
        return {};
    }
    return folder;
}


std::string SettingsFilePath()
{
    return keepNothing ? std::string() : SettingsFileLocation();
}

std::string SettingsFileLocation()
{
    const std::string base = BaseFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty()) {
        return {};
    }
    return base + "/vektrel/vektrel.conf";
}
