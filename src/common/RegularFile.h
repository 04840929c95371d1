// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

// The one way the core reads an input file the user chose (a backup to restore, a MAC
// address list): a regular file only, and never more than a bound.

namespace orvan {

// Reads the whole file into strText. Refused without reading: a folder
// (errc::is_a_directory), anything else that is not a regular file, such as a device, a
// named pipe or a socket (errc::invalid_argument; a pipe is never waited on), and a file
// larger than nMaxBytes (errc::file_too_large, also when it grows while it is read), and
// a path through a link the protected-symlinks rule does not follow (EPathError).
// Other failures give the system's error. strText is empty unless the read succeeded.
std::error_code ReadRegularFile(const std::string& strPath, std::uintmax_t nMaxBytes,
                                std::string& strText);

// The same for a file already opened (not closed here): fd must be a regular file.
std::error_code ReadOpenedFile(int fd, std::uintmax_t nMaxBytes, std::string& strText);

// Why ReadRegularFile refused a file, as a clause for a message: "it is not a regular file
// (a device, a named pipe or a socket)", "it is a folder", or the system's text.
std::string RegularFileErrorText(const std::error_code& error);

} // namespace orvan
