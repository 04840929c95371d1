// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/PathWalk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace orvan {

namespace {

// Taken right after the failing call, before anything else can change errno.
std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

// Each message is a clause that follows the name of what was refused. A value outside the enum
// falls through to "it is refused".
class CPathCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "path"; }
    std::string message(int nError) const override {
        switch (static_cast<EPathError>(nError)) {
        case EPathError::ForeignLink:
            return "it is reached through a symbolic link another user owns in a shared folder "
                   "that everyone may write to";
        case EPathError::Link:
            return "it is a symbolic link, which is not followed there";
        case EPathError::NotOwned:
            return "it is owned by another user";
        case EPathError::WritableByOthers:
            return "users other than its owner may write to it";
        case EPathError::NotRegularFile:
            return "it is not a regular file";
        case EPathError::NotFolder:
            return "it is not a folder";
        }
        return "it is refused";
    }
};

// "" with "a" gives "a", which stays relative to the current folder; "/" with "a" gives "/a"; "x"
// with "a" gives "x/a".
std::string JoinPath(const std::string& strFolder, const std::string& strName) {
    if (strFolder.empty())
        return strName;
    return strFolder.back() == '/' ? strFolder + strName : strFolder + "/" + strName;
}

// The folder above one given as walked ("" is the current folder).
std::string ParentPath(const std::string& strFolder) {
    // The parent of the root is the root, as ".." in "/" is.
    if (strFolder == "/")
        return strFolder;
    const std::size_t nSlash = strFolder.rfind('/');
    const std::string strLast =
        nSlash == std::string::npos ? strFolder : strFolder.substr(nSlash + 1);
    // When the folder is the current one or already ends in "..", no name can be dropped, so ".."
    // is added instead: "" gives "..", and ".." gives "../..".
    if (strFolder.empty() || strLast == "..")
        return JoinPath(strFolder, "..");
    // A single relative name such as "a" has the current folder "" above it. "/a" gives "/", and
    // "/a/b" gives "/a".
    if (nSlash == std::string::npos)
        return {};
    return nSlash == 0 ? "/" : strFolder.substr(0, nSlash);
}

// Puts the names of a path on the stack, the first on top. A final slash asks for a folder:
// the name "." stands for it.
void PushNames(const std::string& strText, std::vector<std::string>& pending) {
    // Empty names from a leading or doubled slash are skipped, so "/a//b/" gives a, b and "."; the
    // caller decides whether the path is absolute. An empty text gives just ".".
    std::vector<std::string> names;
    for (std::size_t nStart = 0; nStart < strText.size();) {
        std::size_t nEnd = strText.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        if (nEnd > nStart)
            names.push_back(strText.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    if (strText.empty() || strText.back() == '/')
        names.push_back(".");
    // Reversed, the names go above whatever is already pending, so a link's target is walked
    // before the names that followed the link.
    pending.insert(pending.end(), names.rbegin(), names.rend());
}

// O_PATH opens a folder only to walk from it with the *at calls, without needing read permission
// on it. O_DIRECTORY makes the open fail unless it is a folder.
constexpr int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The names of strFolder below strRoot ("a/b" under "/x" for "/x/a/b"); none when it is
// not below it. Both are absolute and plain (no "." or ".." names).
std::optional<std::vector<std::string>> NamesBelow(const std::string& strRoot,
                                                   const std::string& strFolder) {
    std::vector<std::string> root, folder;
    PushNames(strRoot, root);
    PushNames(strFolder, folder);
    // A final slash adds "."; dropping it lets "/x/" match "/x".
    std::erase(root, std::string("."));
    std::erase(folder, std::string("."));
    // PushNames stacks them last first.
    if (folder.size() < root.size() || !std::equal(root.rbegin(), root.rend(), folder.rbegin()))
        return std::nullopt;
    return std::vector<std::string>(folder.rbegin() + static_cast<std::ptrdiff_t>(root.size()),
                                    folder.rend());
}

// Refuses any name that could leave the folder or name more than one entry: "", ".", ".." and
// anything with a slash.
bool IsPlainName(const std::string& strName) {
    return !strName.empty() && strName != "." && strName != ".." &&
           strName.find('/') == std::string::npos;
}

} // namespace

// Any descriptor already held is closed before the new one is taken. A negative value means none,
// so Reset() with no argument only closes.
void CFd::Reset(int fd) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

// Error codes compare by the address of their category, so every MakePathError must hand out this
// one instance.
const std::error_category& PathCategory() {
    static const CPathCategory category;
    return category;
}

std::error_code MakePathError(EPathError eError) {
    return std::error_code(static_cast<int>(eError), PathCategory());
}

bool MayFollowLink(uid_t nLinkOwner, mode_t nFolderMode, uid_t nFolderOwner, uid_t nUser) {
    // The folder counts as shared only when both bits are set, as on /tmp. Example: a link owned
    // by 1001 in a folder of mode 01777 owned by root, followed by user 1000, matches no case and
    // gives false.
    constexpr mode_t SHARED = S_ISVTX | S_IWOTH;
    return nLinkOwner == nUser || (nFolderMode & SHARED) != SHARED || nLinkOwner == nFolderOwner;
}

void WalkPath(const std::string& strPath, bool bLinkAtName, CPathWalk& walk) {
    // Marks the path as rejected rather than missing. strLink names the link when a link is to
    // blame.
    auto refuse = [&walk](std::error_code error, const std::string& strLink = {}) {
        walk.error = error;
        walk.strLink = strLink;
        walk.bRefused = true;
    };
    const bool bAbsolute = !strPath.empty() && strPath.front() == '/';
    // A relative path starts at the current folder with strFolder "", so the joined paths stay
    // relative.
    std::string strFolder = bAbsolute ? "/" : "";
    walk.folder.Reset(::open(bAbsolute ? "/" : ".", FOLDER_FLAGS));
    if (walk.folder.Get() < 0) {
        walk.error = LastError();
        return;
    }
    std::vector<std::string> pending;
    PushNames(strPath, pending);
    // The rule compares owners with the effective user.
    const uid_t nUser = ::geteuid();
    // Counts the links followed across the whole path, including links inside targets.
    int nLinks = 0;
    while (!pending.empty()) {
        const std::string strName = std::move(pending.back());
        pending.pop_back();
        // A link pushes its target's names, so a name is last only when nothing at all follows it,
        // target included.
        const bool bLast = pending.empty();
        walk.strPath = JoinPath(strFolder, strName);
        // A "." or ".." on the way is handled without fstatat. A final one is looked up, so the
        // walk ends at the folder it names.
        if (!bLast && strName == ".")
            continue;
        if (!bLast && strName == "..") {
            // ".." is taken from the opened folder, not from the text, so it reaches the real
            // parent of where the walk stands even after a link; strFolder follows by text.
            CFd parent(::openat(walk.folder.Get(), "..", FOLDER_FLAGS));
            if (parent.Get() < 0) {
                walk.error = LastError();
                return;
            }
            walk.folder = std::move(parent);
            strFolder = ParentPath(strFolder);
            continue;
        }
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW shows a link as itself, so the rule is applied before the link is
        // followed.
        if (::fstatat(walk.folder.Get(), strName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // Nothing there: the last name may still be made. A folder on the way fails as
            // making a file there would.
            if (!bLast || errno != ENOENT)
                walk.error = LastError();
            // With a missing last name, error stays clear and bExists stays false: the caller may
            // make it.
            walk.strName = strName;
            return;
        }
        if (S_ISLNK(info.st_mode)) {
            if (bLast && !bLinkAtName)
                return refuse(MakePathError(EPathError::Link), walk.strPath);
            struct stat folderInfo {};
            // The rule needs the mode and owner of the folder that holds the link, which is
            // walk.folder.
            if (::fstat(walk.folder.Get(), &folderInfo) != 0) {
                walk.error = LastError();
                return;
            }
            if (!MayFollowLink(info.st_uid, folderInfo.st_mode, folderInfo.st_uid, nUser))
                return refuse(MakePathError(EPathError::ForeignLink), walk.strPath);
            // Checked before counting, so at most PATH_MAX_LINKS links are followed; the next one,
            // as in a loop, is refused.
            if (nLinks == PATH_MAX_LINKS)
                return refuse(std::make_error_code(std::errc::too_many_symbolic_link_levels));
            ++nLinks;
            // readlinkat adds no terminating zero and cuts a long target short, so a result that
            // fills the whole buffer is taken as too long.
            std::string strLinked(PATH_MAX, '\0');
            const ssize_t nLength = ::readlinkat(walk.folder.Get(), strName.c_str(),
                                                 strLinked.data(), strLinked.size());
            if (nLength < 0)
                return refuse(LastError());
            if (static_cast<std::size_t>(nLength) >= strLinked.size())
                return refuse(std::make_error_code(std::errc::filename_too_long));
            strLinked.resize(static_cast<std::size_t>(nLength));
            // A relative link names a place beside the link itself: the walk goes on from
            // the link's folder.
            if (strLinked.front() == '/') {
                // An absolute target restarts from the root, both the descriptor and the text.
                walk.folder.Reset(::open("/", FOLDER_FLAGS));
                if (walk.folder.Get() < 0) {
                    walk.error = LastError();
                    return;
                }
                // assign(1, c): GCC 12 at -O2 warns falsely (-Wrestrict) on assigning "/".
                strFolder.assign(1, '/');
            }
            // The target's names go on top of the pending ones and are walked next; the link's own
            // name never enters strFolder.
            PushNames(strLinked, pending);
            continue;
        }
        // The last name is not opened. The caller gets the folder and the name and opens it
        // itself, for example with O_NOFOLLOW.
        if (bLast) {
            walk.strName = strName;
            walk.bExists = true;
            walk.info = info;
            return;
        }
        if (!S_ISDIR(info.st_mode)) {
            // The same error the system gives for a path such as "file/x".
            walk.error = std::make_error_code(std::errc::not_a_directory);
            return;
        }
        // O_NOFOLLOW: a link put in its place since it was looked at is not entered.
        CFd inner(::openat(walk.folder.Get(), strName.c_str(), FOLDER_FLAGS | O_NOFOLLOW));
        if (inner.Get() < 0) {
            walk.error = LastError();
            return;
        }
        walk.folder = std::move(inner);
        // strFolder tracks walk.folder as text, so strPath says where each later name was looked
        // at.
        strFolder = walk.strPath;
    }
}

int OpenForReading(const std::string& strPath, std::error_code& error) {
    error.clear();
    CPathWalk walk;
    // Links are followed at the last name too, so when the walk ends at an existing name, that
    // name is not a link.
    WalkPath(strPath, true, walk);
    if (walk.error) {
        error = walk.error;
        return -1;
    }
    if (!walk.bExists) {
        // A missing last name is no walk error, so it is reported here.
        error = std::make_error_code(std::errc::no_such_file_or_directory);
        return -1;
    }
    // The walk followed every link: the name left is none. O_NOFOLLOW keeps it so.
    const int fd = ::openat(walk.folder.Get(), walk.strName.c_str(),
                            O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    // O_NONBLOCK keeps a named pipe from blocking the open; the caller decides whether a
    // non-regular file is accepted.
    if (fd < 0)
        error = LastError();
    return fd;
}

std::error_code CheckOwned(const struct stat& info) {
    // Ownership is checked first, so a file owned by another user that is also writable by others
    // gives NotOwned.
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return MakePathError(EPathError::NotOwned);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return MakePathError(EPathError::WritableByOthers);
    return {};
}

namespace {

// Opens (making it first when bCreate) the folder strName in fdParent and checks it.
CFd OpenCheckedFolder(int fdParent, const std::string& strName, bool bCreate,
                      std::error_code& error) {
    struct stat info {};
    // The entry is examined before it is opened: a link or a non-folder is refused, and a missing
    // entry is made 0700 only when bCreate.
    if (::fstatat(fdParent, strName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT || !bCreate) {
            error = LastError();
            return CFd();
        }
        // EEXIST is accepted: a folder that appeared in the meantime is still opened and checked
        // below.
        if (::mkdirat(fdParent, strName.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            error = LastError();
            return CFd();
        }
    } else if (S_ISLNK(info.st_mode)) {
        // A link is never entered below the root.
        error = MakePathError(EPathError::Link);
        return CFd();
    } else if (!S_ISDIR(info.st_mode)) {
        error = MakePathError(EPathError::NotFolder);
        return CFd();
    }
    // O_NOFOLLOW and O_DIRECTORY catch a link or a non-folder put in its place between the check
    // and the open.
    CFd folder(
        ::openat(fdParent, strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0) {
        // A link is never entered below the root; anything else that is no folder neither.
        error = errno == ELOOP     ? MakePathError(EPathError::Link)
                : errno == ENOTDIR ? MakePathError(EPathError::NotFolder)
                                   : LastError();
        return CFd();
    }
    // The ownership check uses the opened descriptor, so it describes what was actually opened,
    // including a folder just made.
    if (::fstat(folder.Get(), &info) != 0) {
        error = LastError();
        return CFd();
    }
    error = CheckOwned(info);
    if (error)
        return CFd();
    return folder;
}

} // namespace

COwnedFolder OpenOwnedFolder(const std::string& strRoot, const std::string& strFolder,
                             bool bCreate) {
    COwnedFolder owned;
    owned.strPath = strFolder;
    // Only an absolute folder is accepted; a relative one is reported as missing.
    if (strFolder.empty() || strFolder.front() != '/') {
        owned.strFault = strFolder;
        owned.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return owned;
    }
    std::optional<std::vector<std::string>> below;
    std::string strStart = strRoot;
    // For a root "/home/u/.c" and a folder "/home/u/.c/o/j", the walk goes to "/home/u/.c"
    // (following links as the rule allows), and then o and j are opened one at a time. A folder
    // outside the root is walked whole and checked only at itself.
    if (!strRoot.empty() && strRoot.front() == '/')
        below = NamesBelow(strRoot, strFolder);
    if (!below) {
        strStart = strFolder;
        below.emplace();
    }
    // The way to the root: links as the rule allows, what is missing made when it may be.
    if (bCreate)
        for (std::size_t nSlash = strStart.find('/', 1); nSlash != std::string::npos;
             nSlash = strStart.find('/', nSlash + 1))
            ::mkdir(strStart.substr(0, nSlash).c_str(), S_IRWXU);
    CPathWalk walk;
    WalkPath(strStart, true, walk);
    if (walk.error) {
        // The fault is the refused link when a link is to blame, otherwise the place where the
        // walk stopped.
        owned.strFault = walk.bRefused && !walk.strLink.empty() ? walk.strLink : walk.strPath;
        owned.error = walk.error;
        return owned;
    }
    // The root as walked; each name below is appended to it to give strFault.
    std::string strAt = walk.strPath;
    if (!walk.bExists && !bCreate) {
        owned.strFault = strStart;
        owned.error = std::make_error_code(std::errc::no_such_file_or_directory);
        return owned;
    }
    if (walk.bExists && S_ISDIR(walk.info.st_mode) == 0) {
        owned.strFault = strStart;
        owned.error = MakePathError(EPathError::NotFolder);
        return owned;
    }
    // The root passes the same checks as every folder below it. The O_PATH descriptor of the walk
    // serves as the base for openat.
    CFd folder = OpenCheckedFolder(walk.folder.Get(), walk.strName, bCreate, owned.error);
    if (owned.error) {
        owned.strFault = strStart;
        return owned;
    }
    // Each name is opened from the descriptor of the folder above, and a link is never entered, so
    // nothing below the root can lead elsewhere.
    for (const std::string& strName : *below) {
        strAt = JoinPath(strAt, strName);
        CFd inner = OpenCheckedFolder(folder.Get(), strName, bCreate, owned.error);
        if (owned.error) {
            owned.strFault = strAt;
            return owned;
        }
        folder = std::move(inner);
    }
    owned.fd = std::move(folder);
    return owned;
}

COwnedFolder OpenOwnedSubfolder(const COwnedFolder& parent, const std::string& strName,
                                bool bCreate) {
    COwnedFolder owned;
    owned.strPath = JoinPath(parent.strPath, strName);
    // A failed parent passes on its fault and error, so a chain of calls reports the first
    // failure.
    if (!parent) {
        owned.strFault = parent.strFault;
        owned.error = parent.error;
        return owned;
    }
    // Refuses a name that could leave the parent, such as ".." or "a/b".
    if (!IsPlainName(strName)) {
        owned.strFault = owned.strPath;
        owned.error = std::make_error_code(std::errc::invalid_argument);
        return owned;
    }
    owned.fd = OpenCheckedFolder(parent.fd.Get(), strName, bCreate, owned.error);
    if (owned.error)
        owned.strFault = owned.strPath;
    return owned;
}

int OpenOwnedFile(const COwnedFolder& folder, const std::string& strName, int nFlags,
                  std::error_code& error, mode_t nMode) {
    error.clear();
    if (!folder) {
        error = folder.error;
        return -1;
    }
    if (!IsPlainName(strName)) {
        error = std::make_error_code(std::errc::invalid_argument);
        return -1;
    }
    // Non-blocking: a named pipe in its place is refused below, never waited on.
    CFd file(::openat(folder.fd.Get(), strName.c_str(),
                      nFlags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, nMode));
    if (file.Get() < 0) {
        // With O_NOFOLLOW, a link in the file's place fails with ELOOP, which is reported as
        // EPathError::Link.
        error = errno == ELOOP ? MakePathError(EPathError::Link) : LastError();
        return -1;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        error = LastError();
        return -1;
    }
    // The type and owner are checked on the opened descriptor. On any failure, CFd closes the
    // file.
    if (!S_ISREG(info.st_mode)) {
        error = MakePathError(EPathError::NotRegularFile);
        return -1;
    }
    error = CheckOwned(info);
    if (error)
        return -1;
    // Release hands the descriptor to the caller, who must close it.
    return file.Release();
}

} // namespace orvan
