// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "operations/Journal.h"
#include "operations/Outcome.h"
#include "operations/Session.h"

// What the journal knows of the opened access point, and the access point as it is now
// against a backup file or a journal's snapshot, key by key. Undo is UndoChange
// (operations/BackupRestore.h).

namespace orvan {

struct CHistoryOutcome : COutcome {
    std::string m_strMacAddress;          // as the access point reports it
    std::vector<CJournalEntry> m_entries; // newest first; entry N is m_entries[N - 1]
    int m_nUnreadable = 0;                // index lines that were no entry
    // Other addresses the journal has entries of its MAC address at: not shown as its own.
    std::vector<std::string> m_otherAddresses;
};
// Reads the settings (for the MAC address) and the journal's entries of that access point:
// those made at its address (or before a write moved it there; JournalHistoryOf). An index
// or a folder that cannot be read or is not trusted: JournalFailed (m_journalFault).
CHistoryOutcome ReadHistory(CSession& session);

struct CDiffLine {
    std::string m_strKey;         // the backup file's key; "MAC_Table", "Password"
    std::string m_strAccessPoint; // as the file would hold it; empty for a secret
    std::string m_strFile;        // empty for a secret, or when the file lacks the key
    bool m_bSecret = false;
    bool m_bInFile = true; // false: the file has no (valid) value for it
    bool m_bSame = false;
};

struct CDiffOutcome : COutcome {
    std::vector<CDiffLine> m_lines; // in the file's key order
    std::string m_strFile;          // the file compared with
    std::error_code m_fileError;    // the file could not be read (RestoreNotABackup)
    // A snapshot's: other addresses the journal has entries of the same MAC address at.
    std::vector<std::string> m_otherAddresses;
    // Whether every key the file holds has the access point's value.
    bool Equal() const {
        for (const CDiffLine& line : m_lines)
            if (line.m_bInFile && !line.m_bSame)
                return false;
        return true;
    }
};
// The opened access point against a backup file: the settings, the MAC filter and table
// (firmware with MAC access control) and the password. Only reads are sent. A file with no
// key of a backup: RestoreNotABackup.
CDiffOutcome DiffWithFile(CSession& session, const std::string& strPath);
// The same against the snapshot of the journal's nEntry-th latest entry (1: the last) of
// the opened access point; JournalEmpty when there is none.
CDiffOutcome DiffWithJournal(CSession& session, int nEntry);

} // namespace orvan
