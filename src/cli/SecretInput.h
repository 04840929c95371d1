// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Reading passwords and other secrets: from the first line of a file, or typed at
// the terminal without echo. Secrets never come from the command line.

namespace orvan::cli {

// False (and why) when the path is not a regular file: a folder or a device is no input file.
bool CheckRegularFile(const std::string& strPath, std::string& strError);

// Every file that holds a secret (a password, a pass phrase, keys, a password map) is read
// by one rule: a regular file owned by the user or root (another user could decide what is
// sent) that nobody but its owner may use (no permission for its group or others), at most
// nMaxBytes (the first line at most 1024 bytes when only it is read). The
// lines without line ends (LF or CR LF); nothing, and in strMessage one sentence naming the
// option and never quoting the content, when the file is refused or cannot be read.
std::optional<std::vector<std::string>> ReadSecretFile(const std::string& strOption,
                                                       const std::string& strPath,
                                                       std::size_t nMaxBytes, bool bFirstLineOnly,
                                                       std::string& strMessage);
// Its first line, by the same rule.
std::optional<std::string> ReadSecretLine(const std::string& strOption, const std::string& strPath,
                                          std::string& strMessage);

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
