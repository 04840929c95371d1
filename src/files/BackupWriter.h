// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <sys/types.h>
#include <system_error>

#include "common/PathWalk.h"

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
//
// Links are followed as the kernel's protected-symlinks rule would (whether or not the
// system enforces it): a link another user planted in a shared sticky folder such as /tmp
// is refused, since following it would let that user choose which of our files is
// replaced. The rule is applied to every link on the way, folders included. The path is
// walked one name at a time from opened folders, and the file is created, checked and
// renamed relative to the folder that walk opened, so the check and the rename see the
// same folder whatever is renamed meanwhile.

namespace orvan {

// At most this many symbolic links are followed from the chosen path (the system's own
// limit for one path); a longer chain, or a loop, is refused.
inline constexpr int BACKUP_MAX_LINKS = PATH_MAX_LINKS;

// Why a backup target is refused, beside a loop of links (errc::too_many_symbolic_link_levels).
enum class EBackupTargetError {
    Folder = 1,
    Device,
    NamedPipe,
    Socket,
    NotRegularFile, // anything else that is not a regular file
    ForeignLink,    // a link the protected-symlinks rule does not follow
    Link,           // a link where none is followed (EBackupLinks::NoneAtTheName)
};
const std::error_category& BackupTargetCategory();
std::error_code MakeBackupTargetError(EBackupTargetError eError);
// ForeignLink or Link: the refusal names a link (CBackupTarget::m_strLink).
bool IsLinkRefusal(const std::error_code& error);

// Which links a backup follows.
enum class EBackupLinks {
    // Those the protected-symlinks rule follows (MayFollowLink), anywhere in the path.
    Protected,
    // The same for the folders, but the file's own name is never a link: for names anyone
    // can predict, as those a fleet backup gives each access point by its MAC address.
    NoneAtTheName,
};

struct CBackupTarget {
    std::string m_strPath;   // the file to create or replace, after the links
    std::string m_strLink;   // a link refused (IsLinkRefusal), as the walk reached it
    std::error_code m_error; // set when the target is refused
};

// Follows the links of strPath (at most BACKUP_MAX_LINKS, each as eLinks allows) and
// checks what is there. Nothing is created or changed.
CBackupTarget ResolveBackupTarget(const std::string& strPath,
                                  EBackupLinks eLinks = EBackupLinks::Protected);

// Makes sure the folder a fleet backup writes its files into is there: an existing folder
// (or a link to one) is taken as it is; a missing one is created, mode 0700 (the files
// hold passwords), when the folder it goes into exists. Sets bCreated when it made one.
// The error: no_such_file_or_directory when that folder is missing too, not_a_directory
// when the name is taken by something that is no folder, else why it could not be made.
std::error_code MakeBackupFolder(const std::string& strFolder, bool& bCreated);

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
    bool Create(const std::string& strPath, EBackupLinks eLinks = EBackupLinks::Protected);

    // The same for a new file strName in an opened folder (the folder's descriptor is
    // duplicated): Commit never replaces anything there (EEXIST when the name was taken).
    bool CreateNew(int fdFolder, const std::string& strName);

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
    // Whether the last failure was a refused target: not a regular file, links that do
    // not end, or a link not to be followed. Nothing was written then.
    bool IsTargetRefused() const { return m_bTargetRefused; }
    // The link refused, when the refusal was one (IsLinkRefusal).
    const std::string& RefusedLink() const { return m_strLink; }
    // The file that is (or was) replaced: the chosen path after its links.
    const std::string& TargetPath() const { return m_strPath; }

private:
    bool CreateTemporary();
    void Discard();
    void Refuse(const std::error_code& error, const std::string& strLink = {});

    std::string m_strText;
    std::string m_strPath;
    std::string m_strLink;
    std::string m_strName;     // the target's name in its folder
    std::string m_strTempName; // the temporary file's name there; empty when there is none
    EBackupLinks m_eLinks = EBackupLinks::Protected;
    int m_nPendingSlot = -1; // where a signal handler finds the temporary file
    int m_fdFolder = -1;     // the target's folder, as the walk opened it
    bool m_bFolderSyncable = false;
    int m_fd = -1;
    std::error_code m_error;
    bool m_bTargetRefused = false;
    bool m_bNoReplace = false;
};

} // namespace orvan
