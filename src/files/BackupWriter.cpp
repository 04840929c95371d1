#include "files/BackupWriter.h"

#include "files/ConfigFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
// written at once (the fleet commands), each in a slot of its own: a slot's path is written
// while the slot is claimed and read by the handler only once it is published.
constexpr int PENDING_SLOTS = 256;
enum EPendingState : int { PENDING_FREE = 0, PENDING_CLAIMED = 1, PENDING_PUBLISHED = 2 };
struct CPendingSlot {
    std::atomic<int> m_nState{PENDING_FREE};
    char m_szPath[PATH_MAX];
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

// The slot the path was published in; -1 when it could not be kept (all slots in use, or a
// path longer than any the system takes).
int RegisterPendingFile(const std::string& strPath) {
    if (strPath.size() >= PATH_MAX)
        return -1;
    for (int nSlot = 0; nSlot < PENDING_SLOTS; ++nSlot) {
        CPendingSlot& slot = g_pendingFiles[nSlot];
        int nFree = PENDING_FREE;
        if (!slot.m_nState.compare_exchange_strong(nFree, PENDING_CLAIMED))
            continue;
        std::memcpy(slot.m_szPath, strPath.c_str(), strPath.size() + 1);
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

} // namespace

const std::error_category& BackupTargetCategory() {
    static const CBackupTargetCategory category;
    return category;
}

std::error_code MakeBackupTargetError(EBackupTargetError eError) {
    return std::error_code(static_cast<int>(eError), BackupTargetCategory());
}

CBackupTarget ResolveBackupTarget(const std::string& strPath) {
    CBackupTarget target;
    target.m_strPath = strPath;
    if (strPath.empty())
        return target;
    for (int nLinks = 0;; ++nLinks) {
        struct stat info {};
        // Nothing there, or a place that cannot be looked at: creating the file says why.
        if (::lstat(target.m_strPath.c_str(), &info) != 0)
            return target;
        if (!S_ISLNK(info.st_mode)) {
            if (!S_ISREG(info.st_mode))
                target.m_error = MakeBackupTargetError(KindOf(info.st_mode));
            return target;
        }
        if (nLinks == BACKUP_MAX_LINKS) {
            target.m_error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return target;
        }
        std::error_code error;
        const std::filesystem::path linked = std::filesystem::read_symlink(target.m_strPath, error);
        if (error) {
            target.m_error = error;
            return target;
        }
        // A relative link names a place beside the link itself. The folders are left for the
        // system to resolve: ".." after a linked folder is not what it looks like as text.
        const std::filesystem::path folder = std::filesystem::path(target.m_strPath).parent_path();
        target.m_strPath =
            linked.is_relative() && !folder.empty() ? (folder / linked).string() : linked.string();
    }
}

void RemovePendingBackupFile() noexcept {
    for (CPendingSlot& slot : g_pendingFiles)
        if (slot.m_nState.load(std::memory_order_acquire) == PENDING_PUBLISHED)
            ::unlink(slot.m_szPath);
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
    if (!m_strTempPath.empty()) {
        UnregisterPendingFile(m_nPendingSlot);
        m_nPendingSlot = -1;
        ::unlink(m_strTempPath.c_str());
        m_strTempPath.clear();
    }
}

bool CBackupWriter::Create(const std::string& strPath) {
    Discard();
    m_error.clear();
    m_bTargetRefused = false;
    m_strPath = strPath;
    if (strPath.empty()) {
        m_error = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    const CBackupTarget target = ResolveBackupTarget(strPath);
    if (target.m_error) {
        m_error = target.m_error;
        m_bTargetRefused = true;
        return false;
    }
    m_strPath = target.m_strPath;
    // Keep a write-protected backup as it is, as opening it for writing would.
    struct stat info {};
    if (::stat(m_strPath.c_str(), &info) == 0 && ::access(m_strPath.c_str(), W_OK) != 0) {
        m_error = LastError();
        return false;
    }
    // Beside the target, so that the rename stays on one file system.
    std::filesystem::path folder = std::filesystem::path(m_strPath).parent_path();
    if (folder.empty())
        folder = ".";
    std::string strTemplate = (folder / ".orvanap-backup-XXXXXX").string();
    {
        const CSignalsHeld held;
        const int fd = ::mkostemp(strTemplate.data(), O_CLOEXEC);
        if (fd < 0) {
            m_error = LastError();
            return false;
        }
        m_fd = fd;
        m_strTempPath = strTemplate;
        m_nPendingSlot = RegisterPendingFile(m_strTempPath);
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
    if (::lstat(m_strPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        m_error = MakeBackupTargetError(S_ISLNK(info.st_mode) ? EBackupTargetError::NotRegularFile
                                                              : KindOf(info.st_mode));
        m_bTargetRefused = true;
        Discard();
        return false;
    }
    {
        const CSignalsHeld held;
        if (::rename(m_strTempPath.c_str(), m_strPath.c_str()) != 0) {
            m_error = LastError();
        } else {
            UnregisterPendingFile(m_nPendingSlot);
            m_nPendingSlot = -1;
            m_strTempPath.clear();
        }
    }
    if (!m_strTempPath.empty()) {
        Discard();
        return false;
    }
    // Make the rename itself durable; the file is already complete either way.
    std::filesystem::path folder = std::filesystem::path(m_strPath).parent_path();
    if (folder.empty())
        folder = ".";
    const int nFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder >= 0) {
        ::fsync(nFolder);
        ::close(nFolder);
    }
    return true;
}

} // namespace orvan
