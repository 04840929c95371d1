// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/RegularFile.h"

#include "common/PathWalk.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvan {

namespace {

std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

struct CFileCloser {
    int fd;
    ~CFileCloser() { ::close(fd); }
};

class CFileOwnerCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "orvan.file_owner"; }
    std::string message(int) const override {
        return "it belongs to another user, neither you nor root";
    }
};

} // namespace

bool IsOwnedByUserOrRoot(unsigned nUid) {
    return nUid == ::geteuid() || nUid == 0;
}

std::error_code ForeignOwnerError() {
    static const CFileOwnerCategory category;
    return {1, category};
}

std::error_code ReadRegularFile(const std::string& strPath, std::uintmax_t nMaxBytes,
                                std::string& strText, EFileOwner eOwner) {
    strText.clear();
    // Read-only, so that a write-protected file can be read; non-blocking, so that opening
    // a named pipe chosen by mistake does not wait for a writer; links followed only as
    // the protected-symlinks rule follows them, as for writing.
    std::error_code openError;
    const int fd = OpenForReading(strPath, openError);
    if (fd < 0)
        return openError;
    const CFileCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return LastError();
    if (S_ISREG(info.st_mode) && eOwner == EFileOwner::UserOrRoot &&
        !IsOwnedByUserOrRoot(info.st_uid))
        return ForeignOwnerError();
    return ReadOpenedFile(fd, nMaxBytes, strText);
}

std::error_code ReadOpenedFile(int fd, std::uintmax_t nMaxBytes, std::string& strText) {
    strText.clear();
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return LastError();
    if (S_ISDIR(info.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(info.st_mode))
        return std::make_error_code(std::errc::invalid_argument);
    if (static_cast<std::uintmax_t>(info.st_size) > nMaxBytes)
        return std::make_error_code(std::errc::file_too_large);
    // The size may change while we read: never take in more than the bound allows.
    std::string strRead;
    char buffer[16384];
    for (;;) {
        const ssize_t nRead = ::read(fd, buffer, sizeof buffer);
        if (nRead < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (nRead == 0)
            break;
        if (strRead.size() + static_cast<std::size_t>(nRead) > nMaxBytes)
            return std::make_error_code(std::errc::file_too_large);
        strRead.append(buffer, static_cast<std::size_t>(nRead));
    }
    strText = std::move(strRead);
    return {};
}

std::string RegularFileErrorText(const std::error_code& error) {
    if (error == std::errc::invalid_argument)
        return "it is not a regular file (a device, a named pipe or a socket)";
    if (error == std::errc::is_a_directory)
        return "it is a folder";
    return error.message();
}

} // namespace orvan
