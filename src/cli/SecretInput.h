// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Reading passwords and other secrets: from the first line of a file, or typed at
// the terminal without echo. Secrets never come from the command line.

namespace orvan::cli {

// The first line of the file without its line end (LF or CR LF). False, with a reason
// that never quotes the file's content, when the file cannot be read.
// False (and why) when the path is not a regular file: a folder or a device is no input file.
bool CheckRegularFile(const std::string& strPath, std::string& strError);

bool ReadFirstLine(const std::string& strPath, std::string& strLine, std::string& strError);

// Every line of a (small) file without line ends. False, with a reason, when the file
// cannot be read or is larger than nMaxBytes.
bool ReadSmallFileLines(const std::string& strPath, std::size_t nMaxBytes,
                        std::vector<std::string>& lines, std::string& strError);

// Shows the prompt on standard error and reads one line from standard input with the
// terminal's echo switched off; the echo comes back even after Ctrl+C.
std::optional<std::string> PromptWithoutEcho(const std::string& strPrompt);

// Shows the prompt on standard error and reads one line from standard input.
std::optional<std::string> PromptLine(const std::string& strPrompt);

} // namespace orvan::cli
