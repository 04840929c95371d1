// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SecretInput.h"

#include "common/RegularFile.h"
#include "common/SecretMemory.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace orvan::cli {

namespace {

// A password or key line longer than this is not a password: stop reading there.
constexpr std::size_t MAX_SECRET_LINE = 1024;

std::string ErrnoText(int nError) {
    // Reads errno's text; callers pass errno right after the failing call.
    return std::strerror(nError);
}

// Opens a regular file for reading; a folder or a device is not an input file.
bool OpenInputFile(const std::string& strPath, std::ifstream& file, std::string& strError) {
    // The regular-file check and the open both go by path, so each can fail on its own with its
    // own text.
    if (!CheckRegularFile(strPath, strError))
        return false;
    file.open(strPath, std::ios::binary);
    if (!file) {
        strError = ErrnoText(errno);
        return false;
    }
    return true;
}

// The terminal settings to put back if a signal ends the prompt.
termios g_savedTerminal{};
// A volatile sig_atomic_t, so the handler reads a whole value. It is 1 only while a prompt has
// echo turned off.
volatile std::sig_atomic_t g_bTerminalSaved = 0;

extern "C" void RestoreTerminalOnSignal(int nSignal) {
    // The terminal is put back first; then the default action is restored and the signal raised
    // again, so the process ends as the signal would have ended it.
    if (g_bTerminalSaved)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

// One line from standard input, read byte by byte so nothing past it is consumed.
std::optional<std::string> ReadInputLine() {
    std::string strLine;
    bool bAny = false;
    for (;;) {
        char c = 0;
        // One byte per read, retried on EINTR. End of input or an error ends the line: immediate
        // end gives nothing, "abc" then end gives "abc", and a lone newline gives "".
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bAny ? std::optional<std::string>(strLine) : std::nullopt;
        bAny = true;
        if (c == '\n')
            break;
        // Bytes past MAX_SECRET_LINE are still read up to the newline but dropped, so the line is
        // cut at that length and nothing past it is left unread.
        if (strLine.size() < MAX_SECRET_LINE)
            strLine.push_back(c);
    }
    // A CRLF line ending loses its CR.
    if (!strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    return strLine;
}

} // namespace

bool CheckRegularFile(const std::string& strPath, std::string& strError) {
    std::error_code error;
    // status follows symbolic links, so a link to a regular file passes.
    const auto status = std::filesystem::status(strPath, error);
    if (error) {
        strError = error.message();
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        strError = "it is not a regular file";
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> ReadSecretFile(const std::string& strOption,
                                                       const std::string& strPath,
                                                       std::size_t nMaxBytes, bool bFirstLineOnly,
                                                       std::string& strMessage) {
    // Checked on the opened file, so that what is read is what was checked; a named pipe
    // is not waited on.
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat info {};
    std::string strWhy;
    bool bShared = false;
    // Another user could decide what is sent (a password, the keys), root's runs included.
    bool bForeign = false;
    // The checks run in order, so a file of another owner is reported as foreign even when its
    // mode would also be shared.
    if (fd < 0)
        strWhy = ErrnoText(errno);
    else if (::fstat(fd, &info) != 0)
        strWhy = ErrnoText(errno);
    else if (!S_ISREG(info.st_mode))
        strWhy = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
    else if (!IsOwnedByUserOrRoot(info.st_uid))
        bForeign = true;
    else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        bShared = true;
    std::string strText;
    // A refused file is never read.
    if (strWhy.empty() && !bShared && !bForeign) {
        char buffer[4096];
        for (;;) {
            const ssize_t nRead = ::read(fd, buffer, sizeof buffer);
            if (nRead < 0 && errno == EINTR)
                continue;
            if (nRead < 0) {
                strWhy = "it could not be read";
                break;
            }
            if (nRead == 0)
                break;
            strText.append(buffer, static_cast<std::size_t>(nRead));
            // First-line mode stops at the first newline read. Either mode stops once the text
            // passes its limit, so one byte over is enough to see that the file is too large.
            if (bFirstLineOnly && strText.find('\n') != std::string::npos)
                break;
            if (strText.size() > (bFirstLineOnly ? MAX_SECRET_LINE : nMaxBytes))
                break;
        }
    }
    if (fd >= 0)
        ::close(fd);
    std::vector<std::string> lines;
    if (strWhy.empty() && !bShared && !bForeign) {
        std::size_t nStart = 0;
        // Splits on "\n" and drops a CR at each line's end. A final newline adds no empty line:
        // "a\nb\n" gives {"a", "b"}, and "a\n\nb" gives {"a", "", "b"}.
        while (nStart < strText.size()) {
            std::size_t nEnd = strText.find('\n', nStart);
            const bool bLast = nEnd == std::string::npos;
            if (bLast)
                nEnd = strText.size();
            std::string strLine = strText.substr(nStart, nEnd - nStart);
            if (!strLine.empty() && strLine.back() == '\r')
                strLine.pop_back();
            lines.push_back(std::move(strLine));
            nStart = nEnd + 1;
            if (bFirstLineOnly)
                break;
        }
        // In first-line mode the first line alone is measured, and a read may stop well past it.
        // The whole-file limit holds only in the other mode.
        if (bFirstLineOnly && !lines.empty() && lines.front().size() > MAX_SECRET_LINE)
            strWhy = "its first line is too long";
        else if (!bFirstLineOnly && strText.size() > nMaxBytes)
            strWhy = "it is larger than " + std::to_string(nMaxBytes) + " bytes";
    }
    // The raw text is wiped on every path, the refusals included.
    WipeSecret(strText);
    // The messages name the file's owner or mode, never its contents.
    if (bForeign) {
        strMessage = "The file given to " + strOption +
                     " is refused: it belongs to another user (uid " + std::to_string(info.st_uid) +
                     "), not to you or root; nothing was sent.";
        return std::nullopt;
    }
    if (bShared) {
        strMessage = "The file given to " + strOption +
                     " is refused: its group or others may use it (chmod 600 it); nothing was "
                     "sent.";
        return std::nullopt;
    }
    if (!strWhy.empty()) {
        // Lines already split are wiped before a read failure is reported.
        for (std::string& strLine : lines)
            WipeSecret(strLine);
        strMessage = "The file given to " + strOption + " could not be read: " + strWhy + ".";
        return std::nullopt;
    }
    // An empty file gives one empty line, so every successful result has a front.
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

std::optional<std::string> ReadSecretLine(const std::string& strOption, const std::string& strPath,
                                          std::string& strMessage) {
    std::optional<std::vector<std::string>> lines =
        ReadSecretFile(strOption, strPath, MAX_SECRET_LINE, true, strMessage);
    if (!lines)
        return std::nullopt;
    // front exists because an empty file still yields one empty line.
    return std::move(lines->front());
}

bool ReadSmallFileLines(const std::string& strPath, std::size_t nMaxBytes,
                        std::vector<std::string>& lines, std::string& strError) {
    std::ifstream file;
    if (!OpenInputFile(strPath, file, strError))
        return false;
    lines.clear();
    std::string strLine;
    // Bytes are counted as they arrive, newlines included; the first byte past nMaxBytes fails the
    // read and clears the lines.
    std::size_t nBytes = 0;
    char c = 0;
    while (file.get(c)) {
        if (++nBytes > nMaxBytes) {
            strError = "it is larger than " + std::to_string(nMaxBytes) + " bytes";
            lines.clear();
            return false;
        }
        if (c == '\n') {
            if (!strLine.empty() && strLine.back() == '\r')
                strLine.pop_back();
            lines.push_back(std::move(strLine));
            strLine.clear();
        } else {
            strLine.push_back(c);
        }
    }
    // bad() separates a read error from the normal end of file, which also ends the loop.
    if (file.bad()) {
        strError = "it could not be read";
        lines.clear();
        return false;
    }
    // A last line without a newline is kept, with its CR removed. A final newline adds no empty
    // line.
    if (!strLine.empty()) {
        if (strLine.back() == '\r')
            strLine.pop_back();
        lines.push_back(std::move(strLine));
    }
    return true;
}

std::optional<std::string> PromptWithoutEcho(const std::string& strPrompt) {
    // The prompt goes to standard error, so standard output holds only the command's output.
    std::cerr << strPrompt << std::flush;
    termios terminal{};
    // When standard input is not a terminal, echo is left alone; a newline is written after the
    // answer instead.
    const bool bTerminal = tcgetattr(STDIN_FILENO, &terminal) == 0;
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
    if (bTerminal) {
        // The settings are saved before the handlers are installed, so a signal arriving from here
        // on can put them back.
        g_savedTerminal = terminal;
        g_bTerminalSaved = 1;
        struct sigaction action {};
        action.sa_handler = RestoreTerminalOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
        termios silent = terminal;
        // Echo is turned off but ECHONL stays on, so pressing Enter still moves the terminal to a
        // new line.
        silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
        silent.c_lflag |= ECHONL;
        // TCSAFLUSH also discards input typed before the prompt appeared.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::optional<std::string> line = ReadInputLine();
    if (bTerminal) {
        // The terminal is restored before the flag is cleared and the old handlers are put back.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminal);
        g_bTerminalSaved = 0;
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
    } else {
        std::cerr << '\n';
    }
    return line;
}

std::optional<std::string> PromptLine(const std::string& strPrompt) {
    // Same as PromptWithoutEcho, except that the answer is echoed and the terminal is left as it
    // is.
    std::cerr << strPrompt << std::flush;
    return ReadInputLine();
}

} // namespace orvan::cli
