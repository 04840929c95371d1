// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "domain/Plan.h"
#include "operations/Outcome.h"
#include "operations/Session.h"

// The journal: before its first write, every write saves what the access point held in the
// backup format, one folder per access point (by MAC address), and adds a line to an index
// before its first set request (time, address, MAC address, operation, the snapshot's file
// name, the plan's items) and one more when it ends (the outcome, the read-back). Snapshots
// and the index hold the scrambled password as a backup does: files 0600, folders 0700.
// Every folder from the state home down and every file is trusted only when it is owned by
// the user (or root) and nobody else may write to it; no link is followed below the state
// home. The oldest entries of an access point beyond the setting's count are removed, in the
// index's order, with their snapshots.

namespace orvan {

// The index's file name inside the journal's folder.
inline constexpr const char* JOURNAL_INDEX_FILE = "index.jsonl";
// The outcome of an entry whose write never said how it ended (it was stopped, or its last
// line could not be written).
inline constexpr const char* JOURNAL_OUTCOME_UNKNOWN = "unknown";
// A snapshot's own line: the MAC address it was taken of (a backup has none).
inline constexpr const char* KEY_SNAPSHOT_MAC = "MAC_Address";

struct CJournalEntry {
    std::string m_strId;   // the write's own, joins its two lines
    std::string m_strTime; // UTC, "2026-12-13T17:53:16.123Z"
    std::string m_strAddress;
    std::string m_strMacAddress; // "00:90:D1:00:00:02"
    std::string m_strOperation;  // PlanOperationCode
    // The snapshot file's path in the access point's folder; empty when the index named
    // none that is a plain file name there.
    std::string m_strSnapshot;
    std::vector<CPlanItem> m_items;
    std::string m_strOutcome; // "ok", "cancelled", the failure's code or "unknown"
    std::string m_strVerify;  // VerifyCode; empty while the outcome is unknown
};

struct CJournalRead {
    std::vector<CJournalEntry> m_entries; // newest first
    std::error_code m_error;              // the index could not be read (none: empty)
    CJournalFault m_fault;                // where and why, with m_error
    int m_nUnreadable = 0;                // lines that were no entry
};

// The journal's entries for one access point (every one with an empty MAC address).
CJournalRead ReadJournal(const CJournalSettings& journal, const std::string& strMacAddress = {});

// The journal to read: history, diff and undo read it where writes keep it, even while
// writes keep none (the folder of DefaultJournalSettings when none is set).
CJournalSettings JournalToRead(const CJournalSettings& journal);

// One access point's own entries, newest first: those of its MAC address made at its
// address, or at an address a write of theirs moved it from; and the other addresses its
// MAC address has entries at (one MAC address at two addresses: whose entries are whose is
// not known).
struct CJournalHistory : CJournalRead {
    std::vector<std::string> m_otherAddresses;
};
CJournalHistory JournalHistoryOf(const CJournalSettings& journal, const std::string& strMacAddress,
                                 const std::string& strAddress);

// The folder of one access point's snapshots: "<journal>/0090D1000002".
std::string JournalFolderOf(const CJournalSettings& journal, const std::string& strMacAddress);

// Reads an entry's snapshot from its access point's folder, under the journal's rules (no
// link, owned by the user or root, writable by nobody else). The fault says why not.
std::optional<std::string> ReadSnapshot(const CJournalSettings& journal, const CJournalEntry& entry,
                                        CJournalFault& fault);

// Saves what the opened access point holds (its settings, the MAC filter and table, the
// scrambled password, its MAC address) as a new "<UTC time>-<operation>-<random>.cfg" in
// its folder, never over another file. JournalFailed, with nothing sent but reads, when the
// file cannot be made (m_journalFault says why).
struct CSnapshotOutcome : COutcome {
    std::string m_strPath;
    std::string m_strMacAddress;
};
CSnapshotOutcome TakeSnapshot(CSession& session, EPlanOperation eOperation);

// Removes a snapshot no entry names (its write never began).
void DiscardSnapshot(const CJournalSettings& journal, const std::string& strPath);

// Adds the line of a write that begins (m_strOutcome empty) or a whole entry, giving it its
// id when it has none, then removes the oldest entries of its access point beyond the count
// kept, with their snapshots; the entry just added is never one of them. The line is on
// the disk when this returns. False, with the fault, when it could not be written.
bool AppendJournal(const CJournalSettings& journal, CJournalEntry& entry,
                   CJournalFault* pFault = nullptr);
// Adds the line that says how the write of entry m_strId ended.
bool EndJournalEntry(const CJournalSettings& journal, const CJournalEntry& entry,
                     CJournalFault* pFault = nullptr);

// The current UTC time as the journal writes it.
std::string JournalTime();

} // namespace orvan
