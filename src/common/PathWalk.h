// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>
#include <utility>

// Paths walked one name at a time from opened folders, so that what is checked is what is
// used: symbolic links are followed only as the kernel's protected-symlinks rule would
// (whether or not the system enforces it), and the program's own folders and files (the
// journal) are trusted only as ssh trusts its own: owned by the user or root and writable
// by nobody else.

namespace orvan {

// At most this many symbolic links are followed in one path (the system's own limit); a
// longer chain, or a loop, is refused.
inline constexpr int PATH_MAX_LINKS = 40;

// A descriptor that closes itself.
class CFd {
public:
    CFd() = default;
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() { Reset(); }
    CFd(CFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    CFd& operator=(CFd&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;

    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};

// Why a path, a folder or a file is refused (beside the system's own errors).
enum class EPathError {
    ForeignLink = 1,  // a link the protected-symlinks rule does not follow
    Link,             // a link where none is followed
    NotOwned,         // owned by neither the user nor root
    WritableByOthers, // the group or everyone may write to it
    NotRegularFile,
    NotFolder,
};
const std::error_category& PathCategory();
std::error_code MakePathError(EPathError eError);

// The kernel's protected-symlinks rule: a link is followed when the user following it
// owns it, when the folder that holds it is not both sticky and writable by everyone,
// or when that folder's owner owns the link too.
bool MayFollowLink(uid_t nLinkOwner, mode_t nFolderMode, uid_t nFolderOwner, uid_t nUser);

// Where a walk ended: the folder that holds the last name, opened with O_PATH, and that
// name (which need not exist).
struct CPathWalk {
    CFd folder;
    std::string strName;
    std::string strPath;   // the path as walked: the folder's and the name
    std::string strLink;   // the link refused, when that is why
    std::error_code error; // set when the walk could not end at a name
    bool bRefused = false; // error says why the path is refused, not why it was not found
    bool bExists = false;  // the last name names something (info describes it)
    struct stat info {};
};

// Walks strPath as the system would, following the links the rule allows (the last name
// too, unless bLinkAtName is false: then a link there is refused with EPathError::Link).
// A missing folder on the way is an error; a missing last name is not.
void WalkPath(const std::string& strPath, bool bLinkAtName, CPathWalk& walk);

// Opens a file to read (O_RDONLY, non-blocking, not as a terminal) after such a walk.
// -1 with error when it cannot be opened or is refused.
int OpenForReading(const std::string& strPath, std::error_code& error);

// Whether info describes something the user may trust: owned by the user or root and
// writable by nobody else (NotOwned, WritableByOthers).
std::error_code CheckOwned(const struct stat& info);

// A folder of the program's own, opened after every folder from its trust root down
// passed CheckOwned.
struct COwnedFolder {
    CFd fd;                // opened with O_RDONLY | O_DIRECTORY
    std::string strPath;   // the folder asked for
    std::string strFault;  // the folder (or file) that was refused or failed
    std::error_code error; // why
    explicit operator bool() const { return !error; }
};

// Opens strFolder: links are followed (as the rule allows) on the way to strRoot, never
// below it; strRoot and each folder below it down to strFolder must pass CheckOwned.
// Missing folders are made 0700 when bCreate (none: no_such_file_or_directory). A folder
// not under strRoot is its own root.
COwnedFolder OpenOwnedFolder(const std::string& strRoot, const std::string& strFolder,
                             bool bCreate);
// The folder strName inside an owned folder, checked and made the same way.
COwnedFolder OpenOwnedSubfolder(const COwnedFolder& parent, const std::string& strName,
                                bool bCreate);

// Opens strName in an owned folder with nFlags (O_NOFOLLOW and O_CLOEXEC added; nMode for
// O_CREAT), and checks the result is a regular file that passes CheckOwned. -1 with error
// otherwise (ENOENT when it is missing and not created).
int OpenOwnedFile(const COwnedFolder& folder, const std::string& strName, int nFlags,
                  std::error_code& error, mode_t nMode = S_IRUSR | S_IWUSR);

} // namespace orvan
