#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A throw-away per-user folder, like a first start on a new machine: XDG_DATA_HOME points into it
// while it exists.
class CFreshHome
{
public:
    CFreshHome()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "velmorin-bench-XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            std::abort();
        m_sPath = folder + "/";
        ::setenv("XDG_DATA_HOME", m_sPath.c_str(), 1);
    }
    ~CFreshHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_sPath, ignored);
    }
    CFreshHome(const CFreshHome&) = delete;
    CFreshHome& operator=(const CFreshHome&) = delete;
    const std::string& Path() const { return m_sPath; }

private:
    std::string m_sPath;
};
