#pragma once

#include <string>

namespace fig::place {

// A name inside a folder.
inline std::string joinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The folder a path lies in: "/" for a name at the top, empty for a bare name.
inline std::string parentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Whether `path` is `folder` or lies inside it, by the names alone.
inline bool isWithin(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    if (path == folder)
        return true;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

} // namespace fig::place
