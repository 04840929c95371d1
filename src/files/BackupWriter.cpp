#include "files/BackupWriter.h"

#include "files/ConfigFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace orvan {

namespace {

std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

bool WriteAll(int fd, const std::string& strText) {
    std::size_t nDone = 0;
    while (nDone < strText.size()) {
        const ssize_t nWritten = ::write(fd, strText.data() + nDone, strText.size() - nDone);
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        nDone += static_cast<std::size_t>(nWritten);
    }
    return true;
}

} // namespace

CBackupWriter::~CBackupWriter() {
    Discard();
}

void CBackupWriter::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTempPath.empty()) {
        ::unlink(m_strTempPath.c_str());
        m_strTempPath.clear();
    }
}

bool CBackupWriter::Create(const std::string& strPath) {
    Discard();
    m_error.clear();
    m_strPath = strPath;
    if (strPath.empty()) {
        m_error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    // Keep a write-protected backup as it is, as opening it for writing would.
    struct stat info {};
    if (::stat(strPath.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            m_error = std::make_error_code(std::errc::is_a_directory);
            return false;
        }
        if (::access(strPath.c_str(), W_OK) != 0) {
            m_error = LastError();
            return false;
        }
    }
    // Beside the target, so that the rename stays on one file system.
    std::filesystem::path folder = std::filesystem::path(strPath).parent_path();
    if (folder.empty())
        folder = ".";
    std::string strTemplate = (folder / ".orvanap-backup-XXXXXX").string();
    const int fd = ::mkostemp(strTemplate.data(), O_CLOEXEC);
    if (fd < 0) {
        m_error = LastError();
        return false;
    }
    m_fd = fd;
    m_strTempPath = strTemplate;
    if (::fchmod(m_fd, S_IRUSR | S_IWUSR) != 0) {
        m_error = LastError();
        Discard();
        return false;
    }
    return true;
}

void CBackupWriter::WriteHeader() {
    m_strText += std::string(BACKUP_FILE_HEADER) + "\r\n";
}

bool CBackupWriter::WriteKeyValue(const std::string& strKey, const std::string& strValue) {
    if (!IsStorableKey(strKey) || !IsStorableValue(strValue))
        return false;
    m_strText += FormatKeyValueLine(strKey, strValue);
    return true;
}

bool CBackupWriter::Commit() {
    if (m_fd < 0) {
        if (!m_error)
            m_error = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    if (!WriteAll(m_fd, m_strText) || ::fsync(m_fd) != 0) {
        m_error = LastError();
        Discard();
        return false;
    }
    const int nClosed = ::close(m_fd);
    m_fd = -1;
    if (nClosed != 0) {
        m_error = LastError();
        Discard();
        return false;
    }
    if (::rename(m_strTempPath.c_str(), m_strPath.c_str()) != 0) {
        m_error = LastError();
        Discard();
        return false;
    }
    m_strTempPath.clear();
    // Make the rename itself durable; the file is already complete either way.
    std::filesystem::path folder = std::filesystem::path(m_strPath).parent_path();
    if (folder.empty())
        folder = ".";
    const int nFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder >= 0) {
        ::fsync(nFolder);
        ::close(nFolder);
    }
    return true;
}

} // namespace orvan
