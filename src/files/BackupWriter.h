#pragma once

#include <string>
#include <system_error>

// Writes a backup configuration file so that a good file is never destroyed: the lines
// are collected in memory, a temporary file is created beside the target when the
// backup starts (so an unwritable place fails before any slow work), and only Commit
// writes it out and renames it over the target. A writer destroyed without Commit
// removes its temporary file and leaves the target as it was. The file is readable and
// writable by its owner only: it holds the scrambled password.

namespace orvan {

class CBackupWriter {
public:
    CBackupWriter() = default;
    ~CBackupWriter();
    CBackupWriter(const CBackupWriter&) = delete;
    CBackupWriter& operator=(const CBackupWriter&) = delete;

    // Creates the temporary file (mode 0600) in the target's folder. False, with
    // GetError, when it cannot be created or when the target exists and is not writable.
    bool Create(const std::string& strPath);

    // The header line "[Brisca Backup Configuration]".
    void WriteHeader();
    // One key line. False, writing nothing, when the key or the value could not be read
    // back unchanged (see IsStorableKey, IsStorableValue).
    bool WriteKeyValue(const std::string& strKey, const std::string& strValue);

    // Writes the text to the temporary file, flushes it to the disk and renames it over
    // the target. False, with GetError, on any failure; the target is then unchanged.
    bool Commit();

    // The file's bytes as written so far.
    const std::string& Text() const { return m_strText; }
    std::error_code GetError() const { return m_error; }

private:
    void Discard();

    std::string m_strText;
    std::string m_strPath;
    std::string m_strTempPath;
    int m_fd = -1;
    std::error_code m_error;
};

} // namespace orvan
