// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "files/BackupFormat.h"
#include "operations/Outcome.h"
#include "operations/Session.h"

// Saving the opened access point's settings to a backup file and writing them back. The
// front ends choose the file, call these and show the outcome; the one question (some
// values of the file are missing or invalid) goes through the session's front end. After
// a restore that wrote anything the caller starts a new discovery cycle.

namespace orvan {

struct CBackupOutcome : COutcome {
    bool m_bMacFilterSaved = false; // false when the switch could not be read: line left out
    bool m_bMacTableSaved = false;  // false when the table could not be read: lines left out
    int m_nMacEntries = 0;          // entries saved
    std::error_code m_fileError;    // BackupFileFailed, BackupTargetRefused,
                                    // BackupLinkRefused
    std::string m_strRefusedLink;   // BackupLinkRefused: the link not followed
    std::string m_strBadKey;        // BackupValueNotStorable
    // Keys whose value the file cannot hold (a line break, more than 35 characters): left
    // out, so that a restore of the file keeps the access point's own.
    std::vector<std::string> m_leftOutKeys;
    std::string m_strReportedMac; // MacChanged: the MAC address it reports
};

// Checks the target (a path that names no file to replace: BackupTargetRefused; a
// link eLinks does not follow: BackupLinkRefused),
// reads the settings (ReadSettings; ReadSettingsFailed), checks every value fits the
// file, reads the MAC switch and table (ReadMacSwitch, ReadMacTable: what cannot be read
// is left out of the file) and writes the file whole or not at all (WriteFile). A failed
// backup leaves an old file as it was. With strExpectedMac (a fleet's run, which named the
// file by it), an access point whose settings report another MAC address fails with
// MacChanged before the file is touched.
CBackupOutcome BackupConfiguration(CSession& session, const std::string& strPath,
                                   EBackupLinks eLinks = EBackupLinks::Protected,
                                   const std::string& strExpectedMac = {});

// The same as a new file strName in an opened folder, never over another file (the
// journal's snapshots), with one more line: the MAC address it was taken of.
CBackupOutcome BackupIntoFolder(CSession& session, int fdFolder, const std::string& strName,
                                const std::string& strExpectedMac);

// The question a restore asks before its first write, when the answer was No.
enum class ERestoreDeclined {
    None,
    Incomplete,    // some values of the file are missing or invalid
    EmptyMacTable, // MAC filtering would be on with an empty list: every station locked out
};

struct CRestoreOutcome : COutcome {
    std::error_code m_fileError;            // the file could not be read
    std::vector<std::string> m_invalidKeys; // missing or invalid: their values were kept
    // Why a MAC table line among them is invalid (CMacTablePlan::m_eBadEntry); Ok otherwise.
    ERuleCheck m_eMacTableFault = ERuleCheck::Ok;
    int m_nMacEntriesWritten = 0;
    int m_nMacEntriesFailed = 0;
    std::string m_strReportedMac;                          // MacChanged: the MAC address it reports
    std::string m_strExpectedMac;                          // MacChanged by undo: the snapshot's
    ERestoreDeclined m_eDeclined = ERestoreDeclined::None; // with m_bCancelled
    // Undo: the items the entry changed that a snapshot cannot hold (UndoNotKept; with a
    // partial undo, what stays as the change left it).
    std::vector<std::string> m_notUndone;
    std::vector<std::string> m_otherAddresses; // SharedMac: the MAC address's other entries
    std::string m_strUndoneSnapshot;           // the snapshot written back
};

// Reads and checks the whole file (one that holds no key of a backup is refused before
// the access point is asked anything: RestoreNotABackup), reads the current
// settings (ReadSettings), asks when the file is incomplete (OK/Cancel, default Cancel)
// and when the restore would leave MAC filtering on with an empty list (Yes/No, default
// No; the access point's switch or table is read first when the file leaves it as it is),
// then writes the plan. Cancel or No writes nothing (m_eDeclined says which). With
// strExpectedMac (a fleet's run, which matched the file by it), an access point whose
// current settings report another MAC address fails with MacChanged
// before anything is written.
CRestoreOutcome RestoreConfiguration(CSession& session, const std::string& strPath,
                                     const std::string& strExpectedMac = {});

// Writes back the journal's snapshot taken before the opened access point's nEntry-th latest
// change (1: the last; its own entries, History.h), as a restore of that file: planned,
// reviewed, snapshotted and read back like one. JournalEmpty when the journal has no such
// entry with a snapshot; SharedMac (nothing written) when its MAC address has entries at
// other addresses too; MacChanged when the snapshot names another MAC address; UndoNotKept
// when the entry changed items a snapshot cannot hold (WEP, firmware, the factory
// defaults), unless bPartial: then the rest is written back and m_notUndone names them.
CRestoreOutcome UndoChange(CSession& session, int nEntry = 1, bool bPartial = false);

} // namespace orvan
