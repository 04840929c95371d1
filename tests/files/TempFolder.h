/*
 * Gives a test its own new directory under the system temp path and deletes it with all its
 * contents on destruction. Before deleting, it first grants the owner full access throughout, so
 * entries a test made read-only can still go. If creation fails, the path stays empty, which
 * IsValid reports. Static helpers write, read and stat files by full path.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

// A private folder for one test, removed with everything in it afterwards.
class CTempFolder {
public:
    CTempFolder() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "orvanap-files-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, hence the writable buffer; on failure m_path stays
        // empty.
        if (::mkdtemp(strTemplate.data()))
            m_path = strTemplate;
    }
    ~CTempFolder() {
        if (m_path.empty())
            return;
        // Errors land in ec instead of throwing, since a throwing destructor would terminate.
        std::error_code ec;
        // Give back write access to anything a test protected, so it can be removed.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder twice.
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    std::string Path(const std::string& strName) const { return (m_path / strName).string(); }
    const std::filesystem::path& Folder() const { return m_path; }

    static void WriteBytes(const std::string& strPath, const std::string& strBytes) {
        std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
        out << strBytes;
    }
    static std::string ReadBytes(const std::string& strPath) {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static unsigned Mode(const std::string& strPath) {
        struct stat info {};
        if (::stat(strPath.c_str(), &info) != 0)
            return 0;
        // Keeps the permission bits plus setuid, setgid and sticky; a failed stat gives 0.
        return info.st_mode & 07777;
    }

private:
    std::filesystem::path m_path;
};
