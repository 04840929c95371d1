// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SecretInput.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace orvan::cli {

namespace {

// A password or key line longer than this is not a password: stop reading there.
constexpr std::size_t MAX_SECRET_LINE = 1024;

std::string ErrnoText(int nError) {
    return std::strerror(nError);
}

// Opens a regular file for reading; a folder or a device is not an input file.
bool OpenInputFile(const std::string& strPath, std::ifstream& file, std::string& strError) {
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
volatile std::sig_atomic_t g_bTerminalSaved = 0;

extern "C" void RestoreTerminalOnSignal(int nSignal) {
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
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bAny ? std::optional<std::string>(strLine) : std::nullopt;
        bAny = true;
        if (c == '\n')
            break;
        if (strLine.size() < MAX_SECRET_LINE)
            strLine.push_back(c);
    }
    if (!strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    return strLine;
}

} // namespace

bool CheckRegularFile(const std::string& strPath, std::string& strError) {
    std::error_code error;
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

bool ReadFirstLine(const std::string& strPath, std::string& strLine, std::string& strError) {
    std::ifstream file;
    if (!OpenInputFile(strPath, file, strError))
        return false;
    strLine.clear();
    char c = 0;
    while (file.get(c) && c != '\n') {
        if (strLine.size() >= MAX_SECRET_LINE) {
            strError = "its first line is too long";
            strLine.clear();
            return false;
        }
        strLine.push_back(c);
    }
    if (file.bad()) {
        strError = "it could not be read";
        strLine.clear();
        return false;
    }
    if (!strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    return true;
}

bool ReadSmallFileLines(const std::string& strPath, std::size_t nMaxBytes,
                        std::vector<std::string>& lines, std::string& strError) {
    std::ifstream file;
    if (!OpenInputFile(strPath, file, strError))
        return false;
    lines.clear();
    std::string strLine;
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
    if (file.bad()) {
        strError = "it could not be read";
        lines.clear();
        return false;
    }
    if (!strLine.empty()) {
        if (strLine.back() == '\r')
            strLine.pop_back();
        lines.push_back(std::move(strLine));
    }
    return true;
}

std::optional<std::string> PromptWithoutEcho(const std::string& strPrompt) {
    std::cerr << strPrompt << std::flush;
    termios terminal{};
    const bool bTerminal = tcgetattr(STDIN_FILENO, &terminal) == 0;
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
    if (bTerminal) {
        g_savedTerminal = terminal;
        g_bTerminalSaved = 1;
        struct sigaction action {};
        action.sa_handler = RestoreTerminalOnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
        termios silent = terminal;
        silent.c_lflag &= static_cast<tcflag_t>(~ECHO);
        silent.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::optional<std::string> line = ReadInputLine();
    if (bTerminal) {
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
    std::cerr << strPrompt << std::flush;
    return ReadInputLine();
}

} // namespace orvan::cli
