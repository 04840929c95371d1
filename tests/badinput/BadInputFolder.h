/*
 * Creates a uniquely named folder under the system temp directory, lets a test write files into it
 * and count its entries, and deletes the folder with everything in it on destruction. If creating
 * it fails, the path stays empty, IsValid returns false, and the destructor removes nothing.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A private folder for one test, removed with everything in it afterwards.
class CBadInputFolder {
public:
    CBadInputFolder() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "orvanap-badinput-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable
        // buffer.
        if (::mkdtemp(strTemplate.data()))
            m_path = strTemplate;
    }
    ~CBadInputFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, error);
    }
    CBadInputFolder(const CBadInputFolder&) = delete;
    CBadInputFolder& operator=(const CBadInputFolder&) = delete;

    bool IsValid() const { return !m_path.empty(); }
    const std::filesystem::path& Folder() const { return m_path; }

    std::filesystem::path Write(const std::string& strName, const std::string& strBytes) const {
        const std::filesystem::path path = m_path / strName;
        // Truncating means writing the same name twice leaves only the second content.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << strBytes;
        return path;
    }

    // Everything in the folder, hidden files included.
    std::size_t EntryCount() const {
        std::size_t nCount = 0;
        // Subfolders and the files inside them each count as one entry.
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::recursive_directory_iterator(m_path))
            ++nCount;
        return nCount;
    }

private:
    std::filesystem::path m_path;
};
