// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/BackupWriter.h"

#include "files/ConfigFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace orvan {

namespace {

std::error_code LastError() {
    return std::error_code(errno, std::generic_category());
}

bool WriteAll(int fd, const std::string& strText) {
    std::size_t nDone = 0;
    while (nDone < strText.size()) {
        const ssize_t nWritten = ::write(fd, strText.data() + nDone, strText.size() - nDone);
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        nDone += static_cast<std::size_t>(nWritten);
    }
    return true;
}

class CBackupTargetCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "backup target"; }
    std::string message(int nError) const override {
        switch (static_cast<EBackupTargetError>(nError)) {
        case EBackupTargetError::Folder:
            return "it is a folder, not a file";
        case EBackupTargetError::Device:
            return "it is a device, not a file";
        case EBackupTargetError::NamedPipe:
            return "it is a named pipe, not a file";
        case EBackupTargetError::Socket:
            return "it is a socket, not a file";
        case EBackupTargetError::ForeignLink:
            return "it is a symbolic link another user owns in a shared folder that everyone "
                   "may write to";
        case EBackupTargetError::Link:
            return "it is a symbolic link, and a backup named by MAC address is never written "
                   "through one";
        case EBackupTargetError::NotRegularFile:
            break;
        }
        return "it is not a regular file";
    }
};

EBackupTargetError KindOf(mode_t nMode) {
    if (S_ISDIR(nMode))
        return EBackupTargetError::Folder;
    if (S_ISCHR(nMode) || S_ISBLK(nMode))
        return EBackupTargetError::Device;
    if (S_ISFIFO(nMode))
        return EBackupTargetError::NamedPipe;
    if (S_ISSOCK(nMode))
        return EBackupTargetError::Socket;
    return EBackupTargetError::NotRegularFile;
}

// The temporary files being written, where a signal handler can find them: fixed buffers
// and flags, since a handler may neither allocate nor take a lock. Several backups may be
// written at once (the fleet commands), each in a slot of its own: a slot's folder and name
// are written while the slot is claimed and read by the handler only once it is published.
// The folder is the descriptor the writer keeps open, so the handler removes the file in
// the folder it was made in, whatever became of the folder's path.
constexpr int PENDING_SLOTS = 256;
constexpr std::size_t TEMP_NAME_MAX = 64;
enum EPendingState : int { PENDING_FREE = 0, PENDING_CLAIMED = 1, PENDING_PUBLISHED = 2 };
struct CPendingSlot {
    std::atomic<int> m_nState{PENDING_FREE};
    int m_fdFolder = -1;
    char m_szName[TEMP_NAME_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the slots");
CPendingSlot g_pendingFiles[PENDING_SLOTS];

// The signals that end the program and would leave the temporary file behind.
constexpr int TERMINATING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Holds those signals back while the temporary file and its entry above change together,
// so that a handler never sees one without the other.
class CSignalsHeld {
public:
    CSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int nSignal : TERMINATING_SIGNALS)
            sigaddset(&held, nSignal);
        pthread_sigmask(SIG_BLOCK, &held, &m_previous);
    }
    ~CSignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
    CSignalsHeld(const CSignalsHeld&) = delete;
    CSignalsHeld& operator=(const CSignalsHeld&) = delete;

private:
    sigset_t m_previous{};
};

// The slot the file was published in; -1 when it could not be kept (all slots in use).
int RegisterPendingFile(int fdFolder, const std::string& strName) {
    if (strName.size() >= TEMP_NAME_MAX)
        return -1;
    for (int nSlot = 0; nSlot < PENDING_SLOTS; ++nSlot) {
        CPendingSlot& slot = g_pendingFiles[nSlot];
        int nFree = PENDING_FREE;
        if (!slot.m_nState.compare_exchange_strong(nFree, PENDING_CLAIMED))
            continue;
        slot.m_fdFolder = fdFolder;
        std::memcpy(slot.m_szName, strName.c_str(), strName.size() + 1);
        slot.m_nState.store(PENDING_PUBLISHED, std::memory_order_release);
        return nSlot;
    }
    return -1;
}

void UnregisterPendingFile(int nSlot) {
    if (nSlot >= 0 && nSlot < PENDING_SLOTS)
        g_pendingFiles[nSlot].m_nState.store(PENDING_FREE, std::memory_order_release);
}

extern "C" void RemoveBackupFileAndEnd(int nSignal) {
    RemovePendingBackupFile();
    // SA_RESETHAND put the default action back: the signal now ends the program as it
    // would have without this handler, with the same status.
    ::raise(nSignal);
}

// Where the walk of a backup's path ended.
struct CWalkEnd {
    CFd folder;          // the folder that holds the target, opened with O_PATH
    std::string strName; // the target's name in that folder
    std::string strPath; // the path as walked: the folder's and the name
    std::string strLink; // the link refused, when that is why
    std::error_code error;
    bool bRefused = false; // error says why the target is refused, not why it was not found
};

// Walks strPath one name at a time from opened folders, following the links eLinks allows:
// ends at the folder that holds the target and the target's name, or says why not. A place
// that cannot be looked at is an error, not a refusal: creating the file says the same.
void WalkBackupPath(const std::string& strPath, EBackupLinks eLinks, CWalkEnd& end) {
    CPathWalk walk;
    WalkPath(strPath, eLinks != EBackupLinks::NoneAtTheName, walk);
    end.folder = std::move(walk.folder);
    end.strName = walk.strName;
    end.strPath = walk.strPath;
    end.strLink = walk.strLink;
    end.bRefused = walk.bRefused;
    end.error = walk.error;
    if (walk.error == MakePathError(EPathError::ForeignLink))
        end.error = MakeBackupTargetError(EBackupTargetError::ForeignLink);
    else if (walk.error == MakePathError(EPathError::Link))
        end.error = MakeBackupTargetError(EBackupTargetError::Link);
    if (!walk.error && walk.bExists && !S_ISREG(walk.info.st_mode)) {
        end.error = MakeBackupTargetError(KindOf(walk.info.st_mode));
        end.bRefused = true;
    }
}

// A name for the temporary file that nobody can guess in advance.
std::string TempName() {
    static constexpr char DIGITS[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static std::atomic<unsigned> s_nCounter{0};
    unsigned char random[8] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No entropy yet (early boot): time and a counter still make names that differ.
        const auto nTicks = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>((nTicks >> (8 * i)) + s_nCounter++ * 131U);
    }
    std::string strName = ".orvanap-backup-";
    for (unsigned char nByte : random)
        strName += DIGITS[nByte % (sizeof DIGITS - 1)];
    return strName;
}

// How often another name is tried when one is taken.
constexpr int TEMP_NAME_TRIES = 100;

} // namespace

const std::error_category& BackupTargetCategory() {
    static const CBackupTargetCategory category;
    return category;
}

std::error_code MakeBackupTargetError(EBackupTargetError eError) {
    return std::error_code(static_cast<int>(eError), BackupTargetCategory());
}

bool IsLinkRefusal(const std::error_code& error) {
    return error.category() == BackupTargetCategory() &&
           (error.value() == static_cast<int>(EBackupTargetError::ForeignLink) ||
            error.value() == static_cast<int>(EBackupTargetError::Link));
}

CBackupTarget ResolveBackupTarget(const std::string& strPath, EBackupLinks eLinks) {
    CBackupTarget target;
    target.m_strPath = strPath;
    if (strPath.empty())
        return target;
    CWalkEnd end;
    WalkBackupPath(strPath, eLinks, end);
    if (!end.error || end.bRefused)
        target.m_strPath = end.strPath;
    if (end.bRefused) {
        target.m_error = end.error;
        target.m_strLink = end.strLink;
    }
    return target;
}

std::error_code MakeBackupFolder(const std::string& strFolder, bool& bCreated) {
    bCreated = false;
    if (strFolder.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    struct stat info {};
    if (::stat(strFolder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? std::error_code()
                                     : std::make_error_code(std::errc::not_a_directory);
    if (errno != ENOENT)
        return LastError();
    if (::mkdir(strFolder.c_str(), S_IRWXU) != 0)
        // A link to nothing holds the name.
        return errno == EEXIST ? std::make_error_code(std::errc::not_a_directory) : LastError();
    bCreated = true;
    // The umask may have taken bits the owner needs.
    const CFd folder(::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0 || ::fchmod(folder.Get(), S_IRWXU) != 0)
        return LastError();
    return {};
}

void RemovePendingBackupFile() noexcept {
    for (CPendingSlot& slot : g_pendingFiles)
        if (slot.m_nState.load(std::memory_order_acquire) == PENDING_PUBLISHED)
            ::unlinkat(slot.m_fdFolder, slot.m_szName, 0);
}

void RemoveBackupFileOnSignals() {
    for (int nSignal : TERMINATING_SIGNALS) {
        struct sigaction previous {};
        if (::sigaction(nSignal, nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO) ||
            previous.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveBackupFileAndEnd;
        sigemptyset(&action.sa_mask);
        // sa_flags is an int; SA_RESETHAND is its top bit.
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        ::sigaction(nSignal, &action, nullptr);
    }
}

CBackupWriter::~CBackupWriter() {
    Discard();
}

void CBackupWriter::Discard() {
    const CSignalsHeld held;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTempName.empty()) {
        UnregisterPendingFile(m_nPendingSlot);
        m_nPendingSlot = -1;
        ::unlinkat(m_fdFolder, m_strTempName.c_str(), 0);
        m_strTempName.clear();
    }
    if (m_fdFolder >= 0) {
        ::close(m_fdFolder);
        m_fdFolder = -1;
    }
}

void CBackupWriter::Refuse(const std::error_code& error, const std::string& strLink) {
    m_error = error;
    m_strLink = strLink;
    m_bTargetRefused = true;
}

bool CBackupWriter::Create(const std::string& strPath, EBackupLinks eLinks) {
    Discard();
    m_error.clear();
    m_strLink.clear();
    m_bTargetRefused = false;
    m_strPath = strPath;
    m_eLinks = eLinks;
    m_bNoReplace = false;
    if (strPath.empty()) {
        m_error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    CWalkEnd end;
    WalkBackupPath(strPath, eLinks, end);
    if (end.bRefused) {
        m_strPath = end.strPath;
        Refuse(end.error, end.strLink);
        return false;
    }
    if (end.error) {
        m_error = end.error;
        return false;
    }
    m_strPath = end.strPath;
    m_strName = end.strName;
    // The folder the walk ended in is the one written in; read access lets the rename be
    // made durable, a folder without it is written in all the same.
    CFd readable(::openat(end.folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    m_bFolderSyncable = readable.Get() >= 0;
    m_fdFolder = m_bFolderSyncable ? readable.Release() : end.folder.Release();

    return CreateTemporary();
}

bool CBackupWriter::CreateNew(int fdFolder, const std::string& strName) {
    Discard();
    m_error.clear();
    m_strLink.clear();
    m_bTargetRefused = false;
    m_bNoReplace = true;
    m_strName = strName;
    m_strPath = strName;
    m_fdFolder = ::fcntl(fdFolder, F_DUPFD_CLOEXEC, 0);
    if (m_fdFolder < 0) {
        m_error = LastError();
        return false;
    }
    m_bFolderSyncable = true;
    struct stat info {};
    if (::fstatat(m_fdFolder, m_strName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        m_error = std::make_error_code(std::errc::file_exists);
        Discard();
        return false;
    }
    return CreateTemporary();
}

bool CBackupWriter::CreateTemporary() {
    // Keep a write-protected backup as it is, as opening it for writing would.
    struct stat info {};
    if (::fstatat(m_fdFolder, m_strName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::faccessat(m_fdFolder, m_strName.c_str(), W_OK, 0) != 0) {
        m_error = LastError();
        Discard();
        return false;
    }
    // Beside the target, so that the rename stays on one file system.
    int nError = 0;
    {
        const CSignalsHeld held;
        for (int nTry = 0; nTry < TEMP_NAME_TRIES && m_fd < 0; ++nTry) {
            std::string strTempName = TempName();
            const int fd =
                ::openat(m_fdFolder, strTempName.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
            if (fd < 0) {
                nError = errno;
                if (nError != EEXIST)
                    break;
                continue;
            }
            m_fd = fd;
            m_strTempName = std::move(strTempName);
            m_nPendingSlot = RegisterPendingFile(m_fdFolder, m_strTempName);
        }
    }
    if (m_fd < 0) {
        m_error = std::error_code(nError, std::generic_category());
        Discard();
        return false;
    }
    if (::fchmod(m_fd, S_IRUSR | S_IWUSR) != 0) {
        m_error = LastError();
        Discard();
        return false;
    }
    return true;
}

void CBackupWriter::WriteHeader() {
    m_strText += std::string(BACKUP_FILE_HEADER) + "\r\n";
}

bool CBackupWriter::WriteKeyValue(const std::string& strKey, const std::string& strValue) {
    if (!IsStorableKey(strKey) || !IsStorableValue(strValue))
        return false;
    m_strText += FormatKeyValueLine(strKey, strValue);
    return true;
}

bool CBackupWriter::Commit() {
    if (m_fd < 0) {
        if (!m_error)
            m_error = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    if (!WriteAll(m_fd, m_strText) || ::fsync(m_fd) != 0) {
        m_error = LastError();
        Discard();
        return false;
    }
    const int nClosed = ::close(m_fd);
    m_fd = -1;
    if (nClosed != 0) {
        m_error = LastError();
        Discard();
        return false;
    }
    // What was a file (or nothing) when the backup started may have become something else
    // meanwhile; the rename would put the file in its place.
    struct stat info {};
    if (::fstatat(m_fdFolder, m_strName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(info.st_mode)) {
        if (!S_ISLNK(info.st_mode))
            Refuse(MakeBackupTargetError(KindOf(info.st_mode)));
        else if (m_eLinks == EBackupLinks::NoneAtTheName)
            Refuse(MakeBackupTargetError(EBackupTargetError::Link), m_strPath);
        else
            Refuse(MakeBackupTargetError(EBackupTargetError::NotRegularFile));
        Discard();
        return false;
    }
    {
        const CSignalsHeld held;
        // A new file never takes a name another writer took meanwhile.
        const int nRenamed =
            m_bNoReplace
                ? ::renameat2(m_fdFolder, m_strTempName.c_str(), m_fdFolder, m_strName.c_str(),
                              RENAME_NOREPLACE)
                : ::renameat(m_fdFolder, m_strTempName.c_str(), m_fdFolder, m_strName.c_str());
        if (nRenamed != 0) {
            m_error = LastError();
        } else {
            UnregisterPendingFile(m_nPendingSlot);
            m_nPendingSlot = -1;
            m_strTempName.clear();
        }
    }
    if (!m_strTempName.empty()) {
        Discard();
        return false;
    }
    // Make the rename itself durable; the file is already complete either way.
    if (m_bFolderSyncable)
        ::fsync(m_fdFolder);
    Discard();
    return true;
}

} // namespace orvan
