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
// backup format, one folder per access point (by MAC address), and adds one line to an
// index when it ends (time, address, MAC address, operation, the plan's items, the
// outcome). Snapshots and the index hold the scrambled password as a backup does: files
// 0600, folders 0700. The oldest snapshots beyond the setting's count are removed.

namespace orvan {

// The index's file name inside the journal's folder.
inline constexpr const char* JOURNAL_INDEX_FILE = "index.jsonl";

struct CJournalEntry {
    std::string m_strTime; // UTC, "2026-12-13T17:53:16.123Z"
    std::string m_strAddress;
    std::string m_strMacAddress; // "00:90:D1:00:00:02"
    std::string m_strOperation;  // PlanOperationCode
    std::string m_strSnapshot;   // the snapshot file's path
    std::vector<CPlanItem> m_items;
    std::string m_strOutcome; // "ok", "cancelled" or the failure's code
    std::string m_strVerify;  // VerifyCode
};

struct CJournalRead {
    std::vector<CJournalEntry> m_entries; // newest first
    std::error_code m_error;              // the index could not be read (none: empty)
    int m_nUnreadable = 0;                // lines that were no entry
};

// The journal's entries for one access point (every one with an empty MAC address).
CJournalRead ReadJournal(const CJournalSettings& journal, const std::string& strMacAddress = {});

// The journal to read: history, diff and undo read it where writes keep it, even while
// writes keep none (the folder of DefaultJournalSettings when none is set).
CJournalSettings JournalToRead(const CJournalSettings& journal);

// The nEntry-th newest entry of one access point (from 1, as ReadJournal lists them), when
// its snapshot is still there.
std::optional<CJournalEntry> JournalEntryOf(const CJournalSettings& journal,
                                            const std::string& strMacAddress, int nEntry);

// The folder of one access point's snapshots: "<journal>/00-90-D1-00-00-02".
std::string JournalFolderOf(const CJournalSettings& journal, const std::string& strMacAddress);

// Saves what the opened access point holds (its settings, the MAC filter and table, the
// scrambled password) as "<UTC time>-<operation>.cfg" in its folder. JournalFailed, with
// nothing sent but reads, when the file cannot be made.
struct CSnapshotOutcome : COutcome {
    std::string m_strPath;
    std::string m_strMacAddress;
    std::error_code m_fileError;
};
CSnapshotOutcome TakeSnapshot(CSession& session, EPlanOperation eOperation);

// Adds the line of a write that ended, then removes the oldest snapshots of its access
// point beyond the count kept (with their lines). False when the index could not be written.
bool AppendJournal(const CJournalSettings& journal, const CJournalEntry& entry);

// The current UTC time as the journal writes it.
std::string JournalTime();

} // namespace orvan
