#pragma once

#include <string>
#include <system_error>

// Writes a backup configuration file so that a good file is never destroyed: the lines
// are collected in memory, a temporary file is created beside the target when the
// backup starts (so an unwritable place fails before any slow work), and only Commit
// writes it out and renames it over the target. A writer destroyed without Commit
// removes its temporary file and leaves the target as it was. The file is readable and
// writable by its owner only: it holds the scrambled password.
//
// The target is the file the chosen path names: a symbolic link (or a chain of them) is
// followed to the file at its end, which is replaced; the links stay as they are. A link
// that leads nowhere writes the file it names, as any program writing through it would
// (it fails like a missing folder when that file's folder does not exist). A target that
// exists and is not a regular file (a folder, a device, a named pipe, a socket) is
// refused before anything is written: renaming over it would replace a device node or a
// pipe someone reads with a file.

namespace orvan {

// At most this many symbolic links are followed from the chosen path (the system's own
// limit for one path); a longer chain, or a loop, is refused.
inline constexpr int BACKUP_MAX_LINKS = 40;

// Why a backup target is refused, beside a loop of links (errc::too_many_symbolic_link_levels).
enum class EBackupTargetError {
    Folder = 1,
    Device,
    NamedPipe,
    Socket,
    NotRegularFile, // anything else that is not a regular file
};
const std::error_category& BackupTargetCategory();
std::error_code MakeBackupTargetError(EBackupTargetError eError);

struct CBackupTarget {
    std::string m_strPath;   // the file to create or replace, after the links
    std::error_code m_error; // set when the target is refused
};

// Follows the links of strPath (at most BACKUP_MAX_LINKS) and checks what is there.
// Nothing is created or changed.
CBackupTarget ResolveBackupTarget(const std::string& strPath);

// Removes the temporary file of the backup being written, if any. Async-signal-safe: for
// a handler of a signal that ends the program.
void RemovePendingBackupFile() noexcept;

// Installs handlers for SIGINT, SIGTERM, SIGHUP and SIGQUIT that remove the temporary
// file of a backup being written and then end the program by the same signal, as it
// would have ended without them. A signal the program ignores stays ignored.
void RemoveBackupFileOnSignals();

class CBackupWriter {
public:
    CBackupWriter() = default;
    ~CBackupWriter();
    CBackupWriter(const CBackupWriter&) = delete;
    CBackupWriter& operator=(const CBackupWriter&) = delete;

    // Creates the temporary file (mode 0600) in the target's folder. False, with
    // GetError, when it cannot be created, when the target exists and is not writable,
    // or when the target is refused (IsTargetRefused).
    bool Create(const std::string& strPath);

    // The header line "[Brisca Backup Configuration]".
    void WriteHeader();
    // One key line. False, writing nothing, when the key or the value could not be read
    // back unchanged (see IsStorableKey, IsStorableValue).
    bool WriteKeyValue(const std::string& strKey, const std::string& strValue);

    // Writes the text to the temporary file, flushes it to the disk and renames it over
    // the target. False, with GetError, on any failure; the target is then unchanged.
    bool Commit();

    // The file's bytes as written so far.
    const std::string& Text() const { return m_strText; }
    std::error_code GetError() const { return m_error; }
    // Whether the last failure was a refused target: not a regular file, or links that
    // do not end. Nothing was written then.
    bool IsTargetRefused() const { return m_bTargetRefused; }
    // The file that is (or was) replaced: the chosen path after its links.
    const std::string& TargetPath() const { return m_strPath; }

private:
    void Discard();

    std::string m_strText;
    std::string m_strPath;
    std::string m_strTempPath;
    int m_nPendingSlot = -1; // where a signal handler finds m_strTempPath
    int m_fd = -1;
    std::error_code m_error;
    bool m_bTargetRefused = false;
};

} // namespace orvan
