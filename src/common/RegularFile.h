// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

// The one way the core reads an input file the user chose (a backup to restore, a MAC
// address list): a regular file only, and never more than a bound.

namespace orvan {

// Who may own a file read: anyone, or (a file that holds a secret, which decides what is
// written) the user or root only.
enum class EFileOwner { Anyone, UserOrRoot };

// Whether a file owned by nUid may hold what this process writes: the user's (effective
// user) or root's.
bool IsOwnedByUserOrRoot(unsigned nUid);

// Refused because another user owns the file (EFileOwner::UserOrRoot); its message says so.
std::error_code ForeignOwnerError();

// Reads the whole file into strText. Refused without reading: a folder
// (errc::is_a_directory), anything else that is not a regular file, such as a device, a
// named pipe or a socket (errc::invalid_argument; a pipe is never waited on), a file
// larger than nMaxBytes (errc::file_too_large, also when it grows while it is read), a
// path through a link the protected-symlinks rule does not follow (EPathError), and with
// EFileOwner::UserOrRoot a file another user owns (ForeignOwnerError). Other failures give
// the system's error. strText is empty unless the read succeeded.
std::error_code ReadRegularFile(const std::string& strPath, std::uintmax_t nMaxBytes,
                                std::string& strText, EFileOwner eOwner = EFileOwner::Anyone);

// The same for a file already opened (not closed here): fd must be a regular file.
std::error_code ReadOpenedFile(int fd, std::uintmax_t nMaxBytes, std::string& strText);

// Why ReadRegularFile refused a file, as a clause for a message: "it is not a regular file
// (a device, a named pipe or a socket)", "it is a folder", or the system's text.
std::string RegularFileErrorText(const std::error_code& error);

} // namespace orvan
