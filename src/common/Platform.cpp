// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Platform.h"

#include <algorithm>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <cstdint>
#include <mach-o/dyld.h>
#endif

#ifndef ORVANAP_DATA_DIR
// Used only when the build does not define it; DataFolders looks here last.
#define ORVANAP_DATA_DIR "/usr/local/share/orvanap"
#endif

namespace orvan {

namespace fs = std::filesystem;

fs::path ExecutableFolder() {
    std::error_code ec;
#if defined(_WIN32)
    // Starts at MAX_PATH wide characters. A result that fills the whole buffer may be cut short,
    // so the buffer doubles until the path fits, giving up at 32768.
    std::wstring strPath(MAX_PATH, L'\0');
    for (;;) {
        const DWORD nLength =
            GetModuleFileNameW(nullptr, strPath.data(), static_cast<DWORD>(strPath.size()));
        if (nLength == 0)
            return {};
        if (nLength < strPath.size()) {
            strPath.resize(nLength);
            break;
        }
        if (strPath.size() >= 32768)
            return {};
        strPath.resize(strPath.size() * 2);
    }
    const fs::path exe(strPath);
#elif defined(__APPLE__)
    std::uint32_t nSize = 0;
    // The first call, given no buffer, only reports in nSize the size needed; the extra byte keeps
    // room for a zero, and c_str() cuts the text there.
    _NSGetExecutablePath(nullptr, &nSize);
    std::string strPath(nSize + 1, '\0');
    if (_NSGetExecutablePath(strPath.data(), &nSize) != 0)
        return {};
    // The path may go through symbolic links; the data lies beside the real program.
    const fs::path exe = fs::canonical(fs::path(strPath.c_str()), ec);
#else
    // /proc/self/exe links to the running program, so reading the link gives the program's path.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
#endif
    if (ec || exe.empty())
        return {};
    return exe.parent_path();
}

std::vector<fs::path> DataFolders() {
    std::vector<fs::path> folders;
    const fs::path exeFolder = ExecutableFolder();
    if (!exeFolder.empty()) {
        folders.push_back(exeFolder);
        // lexically_normal folds "bin/../share/orvanap" into "share/orvanap", so it can compare
        // equal to the installed folder below.
        folders.push_back((exeFolder / ".." / "share" / "orvanap").lexically_normal());
    }
    const fs::path installed = fs::path(ORVANAP_DATA_DIR).lexically_normal();
    // The installed folder is skipped when it is already listed, so no folder is searched twice.
    if (std::find(folders.begin(), folders.end(), installed) == folders.end())
        folders.push_back(installed);
    return folders;
}

} // namespace orvan
