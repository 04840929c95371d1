// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

// Temporary folders and files for tests: private to one test, removed with everything in
// them afterwards (also what a test made read-only).

namespace orvan::test {

class CTempFolder {
public:
    CTempFolder() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "orvanap-test-XXXXXX").string();
        if (::mkdtemp(strTemplate.data()))
            m_path = strTemplate;
    }
    ~CTempFolder() {
        if (m_path.empty())
            return;
        std::error_code error;
        // Give back write access to anything a test protected, so it can be removed.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_path, error))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(m_path, error);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    const std::filesystem::path& Folder() const { return m_path; }
    std::string Path(const std::string& strName) const { return (m_path / strName).string(); }

    // Writes a file of the folder and gives its path.
    std::filesystem::path Write(const std::string& strName, const std::string& strBytes) const {
        const std::filesystem::path path = m_path / strName;
        WriteBytes(path.string(), strBytes);
        // Often a secret (a password, keys, a map): only its owner may use it, as the
        // program asks.
        ::chmod(path.c_str(), 0600);
        return path;
    }

    // Everything in the folder, hidden files included.
    std::size_t EntryCount() const {
        std::size_t nCount = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::recursive_directory_iterator(m_path))
            ++nCount;
        return nCount;
    }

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
        return info.st_mode & 07777;
    }

private:
    std::filesystem::path m_path;
};

// One file of this content in a folder of its own.
class CTempFile {
public:
    explicit CTempFile(const std::string& strContent, const std::string& strName = "file.txt") {
        if (!m_folder.IsValid())
            throw std::runtime_error("no temporary folder");
        m_strPath = m_folder.Write(strName, strContent).string();
    }
    const std::string& Path() const { return m_strPath; }
    std::string Folder() const { return m_folder.Folder().string(); }

private:
    CTempFolder m_folder;
    std::string m_strPath;
};

} // namespace orvan::test
