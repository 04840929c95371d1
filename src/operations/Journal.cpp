// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "common/HexText.h"
#include "common/PathWalk.h"
#include "common/RegularFile.h"
#include "files/BackupFormat.h"
#include "files/BackupWriter.h"
#include "files/ConfigFile.h"
#include "operations/BackupRestore.h"
#include "operations/Fleet.h"
#include "operations/SessionAccess.h"

namespace orvan {

namespace {

// The state home, where the journal's trust begins.
std::string StateHome() {
    // XDG_STATE_HOME is tried first, then HOME's .local/state. When neither is absolute the result
    // is empty, and DefaultJournalSettings then leaves the folder empty too.
    const char* pszState = std::getenv("XDG_STATE_HOME");
    // XDG base directories are absolute: a relative one is ignored.
    if (pszState && pszState[0] == '/')
        return pszState;
    if (const char* pszHome = std::getenv("HOME"); pszHome && pszHome[0] == '/')
        return std::string(pszHome) + "/.local/state";
    return {};
}

// An index far beyond what the kept entries make is no index of ours.
constexpr std::uintmax_t JOURNAL_INDEX_MAX_BYTES = 64ULL * 1024 * 1024;

} // namespace

// The journal starts enabled. The trust root is the state home itself and the folder sits below
// it; OpenOwnedFolder is given both whenever the journal is opened.
CJournalSettings DefaultJournalSettings() {
    CJournalSettings journal;
    journal.m_bEnabled = true;
    journal.m_strTrustRoot = StateHome();
    // Nowhere to keep it: writes stop until the user turns it off or gives a home.
    if (!journal.m_strTrustRoot.empty())
        journal.m_strFolder = journal.m_strTrustRoot + "/orvanap/journal";
    return journal;
}

// UTC with milliseconds, as in 2026-12-13T17:53:16.123Z. The milliseconds come from the same time
// point, as its millisecond count modulo 1000.
std::string JournalTime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t nSeconds = std::chrono::system_clock::to_time_t(now);
    const auto nMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&nSeconds, &utc);
    char szTime[96];
    std::snprintf(szTime, sizeof szTime, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(nMs));
    return szTime;
}

namespace {

// The key a MAC address is filed under: its bytes as hex text from FormatHexBytes, or empty when
// ParseReportedMac cannot read it. Folder names and index matches all go through this key, so
// differently written forms of one address meet.
std::string MacKey(const std::string& strMacAddress) {
    const std::optional<CMacAddress> mac = ParseReportedMac(strMacAddress);
    return mac ? FormatHexBytes(mac->data(), mac->size(), false) : std::string();
}

// "2026-12-13T17:53:16.123Z" as a file name part: "20261213T175316123Z".
std::string FileTime(const std::string& strTime) {
    // Drops '-', ':' and '.', so only the digits, 'T' and 'Z' remain.
    std::string strName;
    for (const char c : strTime)
        if (c != '-' && c != ':' && c != '.')
            strName += c;
    return strName;
}

// Letters nobody can guess: a write's id, and a snapshot's name beside its time.
std::string RandomWord(std::size_t nLength) {
    // Each letter is one random byte modulo 36. A word holds at most 32 letters, the buffer's
    // size, whatever nLength asks for.
    static constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string strWord;
    unsigned char random[32] = {};
    const std::size_t nBytes = std::min(nLength, sizeof random);
    // getrandom must fill all nBytes; a short or failed call moves to the fallback below.
    if (::getrandom(random, nBytes, 0) != static_cast<ssize_t>(nBytes)) {
        // No entropy: the clock and a counter still make words that differ in this process;
        // names are taken with O_EXCL and renames never replace, so nothing is lost.
        static std::atomic<unsigned> s_nCounter{0};
        const auto nTicks = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        for (std::size_t i = 0; i < nBytes; ++i)
            random[i] = static_cast<unsigned char>((nTicks >> (8 * (i % 8))) + s_nCounter++ * 131U +
                                                   static_cast<unsigned>(::getpid()));
    }
    for (std::size_t i = 0; i < nBytes; ++i)
        strWord += DIGITS[random[i] % (sizeof DIGITS - 1)];
    return strWord;
}

// Accepts a single path component only: not empty, not "." or "..", and with no slash or NUL.
// Joining it to a folder therefore stays inside that folder.
bool IsPlainFileName(const std::string& strName) {
    return !strName.empty() && strName != "." && strName != ".." &&
           strName.find('/') == std::string::npos && strName.find('\0') == std::string::npos;
}

// A secret item records only its key and whether it changed, never its values. A refusal is stored
// by its code.
nlohmann::json ItemJson(const CPlanItem& item) {
    nlohmann::json json = {{"key", item.m_strKey}, {"changed", item.m_bChanged}};
    if (item.m_bSecret) {
        json["secret"] = true;
    } else {
        json["current"] = item.m_strCurrent;
        json["new"] = item.m_strNew;
    }
    if (item.m_eRefusal != EPlanRefusal::None)
        json["refused"] = PlanRefusalCode(item.m_eRefusal);
    return json;
}

// A value that is no object, or lacks a string "key", yields nothing. Missing fields take
// defaults. A "refused" code matching none of the six refusals listed leaves the item unrefused.
std::optional<CPlanItem> ItemOf(const nlohmann::json& json) {
    if (!json.is_object() || !json.contains("key") || !json["key"].is_string())
        return std::nullopt;
    CPlanItem item;
    item.m_strKey = json["key"].get<std::string>();
    item.m_bChanged = json.value("changed", false);
    item.m_bSecret = json.value("secret", false);
    if (!item.m_bSecret) {
        item.m_strCurrent = json.value("current", std::string());
        item.m_strNew = json.value("new", std::string());
    }
    const std::string strRefused = json.value("refused", std::string());
    for (const EPlanRefusal e : {EPlanRefusal::InvalidValue, EPlanRefusal::ChannelOutsideDomain,
                                 EPlanRefusal::NeedsOtherFirmware, EPlanRefusal::WepKeyMissing,
                                 EPlanRefusal::DowngradeRefused, EPlanRefusal::KeptAsIs})
        if (strRefused == PlanRefusalCode(e))
            item.m_eRefusal = e;
    return item;
}

std::string Dumped(const nlohmann::json& json) {
    // Values the access point gave may hold any byte: never refuse the line for one.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The line a write begins with; with an outcome, the whole entry in one line.
std::string EntryLine(const CJournalEntry& entry) {
    // "outcome" and "verify" are written only when the entry already has an outcome; otherwise an
    // end line follows later.
    nlohmann::json items = nlohmann::json::array();
    for (const CPlanItem& item : entry.m_items)
        items.push_back(ItemJson(item));
    nlohmann::json json = {{"id", entry.m_strId},
                           {"time", entry.m_strTime},
                           {"address", entry.m_strAddress},
                           {"mac", entry.m_strMacAddress},
                           {"operation", entry.m_strOperation},
                           {"snapshot", entry.m_strSnapshot},
                           {"items", items}};
    if (!entry.m_strOutcome.empty()) {
        json["outcome"] = entry.m_strOutcome;
        json["verify"] = entry.m_strVerify;
    }
    return Dumped(json);
}

std::string OutcomeLine(const CJournalEntry& entry) {
    // An end line has no "operation" key. ParseLine tells it from an entry by that alone, and
    // ReadJournal joins it to its entry by "id".
    return Dumped({{"id", entry.m_strId},
                   {"ended", JournalTime()},
                   {"outcome", entry.m_strOutcome},
                   {"verify", entry.m_strVerify}});
}

// One line of the index: an entry (whole, or its beginning), or the end of one.
struct CIndexLine {
    // A parsed line sets either entry or strEndOf, never both.
    std::optional<CJournalEntry> entry;
    std::string strEndOf; // the id of the entry this line ends
    std::string strOutcome, strVerify;
};

std::optional<CIndexLine> ParseLine(const std::string& strLine) {
    // Parses without exceptions. Malformed JSON gives a discarded value, which is no object, so
    // the line is unreadable.
    const nlohmann::json json = nlohmann::json::parse(strLine, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    // A missing or non-string field reads as empty.
    auto text = [&](const char* pszKey) {
        const auto it = json.find(pszKey);
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    CIndexLine line;
    if (!json.contains("operation")) {
        line.strEndOf = text("id");
        line.strOutcome = text("outcome");
        line.strVerify = text("verify");
        // An end line needs both the id it ends and an outcome.
        if (line.strEndOf.empty() || line.strOutcome.empty())
            return std::nullopt;
        return line;
    }
    CJournalEntry entry;
    entry.m_strId = text("id");
    entry.m_strTime = text("time");
    entry.m_strAddress = text("address");
    entry.m_strMacAddress = text("mac");
    entry.m_strOperation = text("operation");
    entry.m_strSnapshot = text("snapshot");
    entry.m_strOutcome = text("outcome");
    entry.m_strVerify = text("verify");
    // An entry needs a time and an operation. Item values that are not valid are dropped one by
    // one; the entry still stands.
    if (entry.m_strTime.empty() || entry.m_strOperation.empty())
        return std::nullopt;
    if (const auto it = json.find("items"); it != json.end() && it->is_array())
        for (const nlohmann::json& item : *it)
            if (const std::optional<CPlanItem> read = ItemOf(item))
                entry.m_items.push_back(*read);
    line.entry = std::move(entry);
    return line;
}

// The snapshot's file name an entry's line gives: a plain name in the access point's
// folder. Lines of earlier versions named the whole path: taken only when it is that
// folder's.
std::string SnapshotName(const CJournalSettings& journal, const CJournalEntry& entry) {
    // For example, "<AP folder>/x.cfg" under this access point's folder gives "x.cfg". Any other
    // path gives empty, which means the entry has no snapshot.
    const std::string& strValue = entry.m_strSnapshot;
    if (IsPlainFileName(strValue))
        return strValue;
    const std::string strFolder = JournalFolderOf(journal, entry.m_strMacAddress) + "/";
    // An entry whose MAC address has no key has no folder of its own, so an old full path never
    // matches for it.
    if (!MacKey(entry.m_strMacAddress).empty() && strValue.starts_with(strFolder) &&
        IsPlainFileName(strValue.substr(strFolder.size())))
        return strValue.substr(strFolder.size());
    return {};
}

COwnedFolder OpenJournalFolder(const CJournalSettings& journal, bool bCreate) {
    return OpenOwnedFolder(journal.m_strTrustRoot, journal.m_strFolder, bCreate);
}

CJournalFault FaultOf(const COwnedFolder& folder) {
    // The fault names the folder's own fault text when it has one, else the folder's path.
    return {folder.strFault.empty() ? folder.strPath : folder.strFault, folder.error, {}};
}

CJournalFault FaultAt(const COwnedFolder& folder, const std::string& strName,
                      const std::error_code& error) {
    return {folder.strPath + "/" + strName, error, {}};
}

struct CIndexText {
    std::string strText;
    std::error_code error;
    bool bMissing = false;
};

// A missing index is told apart from one that cannot be read. ReadJournal treats the first as an
// empty journal and reports the second. The read is capped at JOURNAL_INDEX_MAX_BYTES.
CIndexText ReadIndex(const COwnedFolder& folder) {
    CIndexText index;
    std::error_code error;
    const CFd fd(OpenOwnedFile(folder, JOURNAL_INDEX_FILE, O_RDONLY, error));
    if (fd.Get() < 0) {
        index.bMissing = error == std::errc::no_such_file_or_directory;
        if (!index.bMissing)
            index.error = error;
        return index;
    }
    index.error = ReadOpenedFile(fd.Get(), JOURNAL_INDEX_MAX_BYTES, index.strText);
    return index;
}

// For example, "a\n\nb" gives "a", "", "b". A final newline adds no empty line, and an empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> lines;
    std::size_t nAt = 0;
    while (nAt < strText.size()) {
        std::size_t nEnd = strText.find('\n', nAt);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        lines.push_back(strText.substr(nAt, nEnd - nAt));
        nAt = nEnd + 1;
    }
    return lines;
}

// write may take only part of the data or be interrupted by a signal. The loop resends the rest
// and retries on EINTR.
std::error_code WriteAllTo(int fd, const std::string& strData) {
    std::size_t nDone = 0;
    while (nDone < strData.size()) {
        const ssize_t nWritten = ::write(fd, strData.data() + nDone, strData.size() - nDone);
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return {errno, std::generic_category()};
        }
        nDone += static_cast<std::size_t>(nWritten);
    }
    return {};
}

std::error_code AppendLine(const COwnedFolder& folder, const std::string& strLine) {
    std::error_code error;
    // O_APPEND places every line at the current end, even after another writer's appends.
    const CFd fd(OpenOwnedFile(folder, JOURNAL_INDEX_FILE, O_WRONLY | O_APPEND | O_CREAT, error));
    if (fd.Get() < 0)
        return error;
    error = WriteAllTo(fd.Get(), strLine + "\n");
    // The line must be on the disk before the write it announces sends anything.
    if (!error && ::fsync(fd.Get()) != 0)
        error = {errno, std::generic_category()};
    return error;
}

// Keeps the newest nKeep entries of one access point, by the index's order: the older ones'
// lines go, and their snapshots with them. Files the index does not name stay.
void Prune(const COwnedFolder& folder, const CJournalSettings& journal,
           const CJournalEntry& added) {
    // The index is read back after the append. One that cannot be read, or is missing, is left
    // untouched.
    const CIndexText index = ReadIndex(folder);
    if (index.error || index.bMissing)
        return;
    const std::string strKey = MacKey(added.m_strMacAddress);
    const std::vector<std::string> lines = Lines(index.strText);
    std::vector<std::size_t> own; // this access point's entries, oldest first
    std::vector<std::optional<CIndexLine>> parsed;
    parsed.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        parsed.push_back(ParseLine(lines[i]));
        if (parsed.back() && parsed.back()->entry &&
            MacKey(parsed.back()->entry->m_strMacAddress) == strKey)
            own.push_back(i);
    }
    // For example, m_nKeep 3 with 5 of this access point's entries drops own[0] and own[1], the
    // two oldest. An m_nKeep below 1 counts as 1.
    const std::size_t nKeep = static_cast<std::size_t>(std::max(1, journal.m_nKeep));
    if (own.size() <= nKeep)
        return;
    std::set<std::size_t> dropped;
    std::set<std::string> droppedIds;
    std::vector<std::string> snapshots;
    for (std::size_t n = 0; n + nKeep < own.size(); ++n) {
        const CJournalEntry& entry = *parsed[own[n]]->entry;
        // The write in progress is never pruned, whatever the clock says of it.
        if (!added.m_strId.empty() && entry.m_strId == added.m_strId)
            continue;
        dropped.insert(own[n]);
        if (!entry.m_strId.empty())
            droppedIds.insert(entry.m_strId);
        if (const std::string strName = SnapshotName(journal, entry); !strName.empty())
            snapshots.push_back(strName);
    }
    // End lines of dropped entries go too, as do empty lines. Other access points' lines and
    // unreadable lines are copied as they were.
    std::string strKept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (dropped.contains(i) || lines[i].empty())
            continue;
        if (parsed[i] && !parsed[i]->strEndOf.empty() && droppedIds.contains(parsed[i]->strEndOf))
            continue;
        strKept += lines[i] + "\n";
    }
    // A stale temporary from an earlier prune is removed so O_EXCL can create it afresh. The new
    // index replaces the old one only by rename after fsync, so the index is always one whole
    // version.
    const std::string strTemp = std::string(JOURNAL_INDEX_FILE) + ".new";
    ::unlinkat(folder.fd.Get(), strTemp.c_str(), 0);
    std::error_code error;
    const CFd fd(OpenOwnedFile(folder, strTemp, O_WRONLY | O_CREAT | O_EXCL, error));
    if (fd.Get() < 0)
        return;
    // On any failure the old index stays in place and the temporary is removed.
    if (WriteAllTo(fd.Get(), strKept) || ::fsync(fd.Get()) != 0 ||
        ::renameat(folder.fd.Get(), strTemp.c_str(), folder.fd.Get(), JOURNAL_INDEX_FILE) != 0) {
        ::unlinkat(folder.fd.Get(), strTemp.c_str(), 0);
        return;
    }
    // The lines are gone first: a snapshot left behind is harmless, a line without its
    // snapshot only says there is nothing to go back to.
    const COwnedFolder macFolder = OpenOwnedSubfolder(folder, strKey, false);
    if (!macFolder)
        return;
    for (const std::string& strName : snapshots) {
        struct stat info {};
        // Only regular files are removed. AT_SYMLINK_NOFOLLOW examines a link itself, so a link or
        // folder with a dropped snapshot's name stays.
        if (::fstatat(macFolder.fd.Get(), strName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(macFolder.fd.Get(), strName.c_str(), 0);
    }
}

// Writes side by side (a fleet's jobs, two programs) take turns: a prune's new index could
// otherwise drop the other's line.
class CJournalLock {
public:
    // The process mutex is taken before the file lock. m_guard is declared before m_fd, so the
    // file closes, releasing the flock, before the mutex unlocks. When .lock cannot be opened,
    // only the mutex orders writes, and only within this process.
    explicit CJournalLock(const COwnedFolder& folder) : m_guard(Mutex()) {
        std::error_code error;
        m_fd.Reset(OpenOwnedFile(folder, ".lock", O_RDWR | O_CREAT, error));
        if (m_fd.Get() >= 0)
            ::flock(m_fd.Get(), LOCK_EX);
    }

private:
    static std::mutex& Mutex() {
        static std::mutex s_mutex;
        return s_mutex;
    }
    std::lock_guard<std::mutex> m_guard;
    CFd m_fd;
};

// pFault may be null. A journal with no folder fails with an empty fault. Prune runs under the
// same lock, right after a successful append, so no other write lands between the two.
bool WriteIndexLine(const CJournalSettings& journal, const std::string& strLine,
                    CJournalFault* pFault, const CJournalEntry* pPruneAfter) {
    auto fail = [&](CJournalFault fault) {
        if (pFault)
            *pFault = std::move(fault);
        return false;
    };
    if (journal.m_strFolder.empty())
        return fail({});
    const COwnedFolder folder = OpenJournalFolder(journal, true);
    if (!folder)
        return fail(FaultOf(folder));
    const CJournalLock lock(folder);
    if (const std::error_code error = AppendLine(folder, strLine))
        return fail(FaultAt(folder, JOURNAL_INDEX_FILE, error));
    if (pPruneAfter)
        Prune(folder, journal, *pPruneAfter);
    return true;
}

} // namespace

std::string JournalFolderOf(const CJournalSettings& journal, const std::string& strMacAddress) {
    return journal.m_strFolder + "/" + MacKey(strMacAddress);
}

CJournalRead ReadJournal(const CJournalSettings& journal, const std::string& strMacAddress) {
    CJournalRead read;
    // An empty MAC address reads every access point's entries.
    const std::string strKey = strMacAddress.empty() ? std::string() : MacKey(strMacAddress);
    // A MAC address that names no access point has no entries (not everyone's).
    if (!strMacAddress.empty() && strKey.empty())
        return read;
    if (journal.m_strFolder.empty())
        return read;
    const COwnedFolder folder = OpenJournalFolder(journal, false);
    if (!folder) {
        // No journal yet is an empty one.
        if (folder.error != std::errc::no_such_file_or_directory) {
            read.m_error = folder.error;
            read.m_fault = FaultOf(folder);
        }
        return read;
    }
    const CIndexText index = ReadIndex(folder);
    if (index.error) {
        read.m_error = index.error;
        read.m_fault = FaultAt(folder, JOURNAL_INDEX_FILE, index.error);
        return read;
    }
    // byId maps each kept entry's id to its place in entries. An end line of another access point,
    // or one that comes before its entry, finds nothing and is ignored.
    std::map<std::string, std::size_t> byId;
    std::vector<CJournalEntry> entries;
    for (const std::string& strLine : Lines(index.strText)) {
        if (strLine.empty())
            continue;
        std::optional<CIndexLine> line = ParseLine(strLine);
        if (!line) {
            ++read.m_nUnreadable;
            continue;
        }
        if (!line->strEndOf.empty()) {
            if (const auto it = byId.find(line->strEndOf); it != byId.end()) {
                entries[it->second].m_strOutcome = line->strOutcome;
                entries[it->second].m_strVerify = line->strVerify;
            }
            continue;
        }
        CJournalEntry& entry = *line->entry;
        if (!strKey.empty() && MacKey(entry.m_strMacAddress) != strKey)
            continue;
        if (!entry.m_strId.empty())
            byId[entry.m_strId] = entries.size();
        entries.push_back(std::move(entry));
    }
    for (CJournalEntry& entry : entries) {
        // An entry that was never ended reads as JOURNAL_OUTCOME_UNKNOWN.
        if (entry.m_strOutcome.empty())
            entry.m_strOutcome = JOURNAL_OUTCOME_UNKNOWN;
        // The stored name becomes a full path inside the access point's folder, or empty when it
        // names no file of that folder.
        const std::string strName = SnapshotName(journal, entry);
        entry.m_strSnapshot = strName.empty()
                                  ? std::string()
                                  : JournalFolderOf(journal, entry.m_strMacAddress) + "/" + strName;
    }
    // The index runs oldest first; the result is newest first.
    std::reverse(entries.begin(), entries.end());
    read.m_entries = std::move(entries);
    return read;
}

CJournalHistory JournalHistoryOf(const CJournalSettings& journal, const std::string& strMacAddress,
                                 const std::string& strAddress) {
    CJournalHistory history;
    static_cast<CJournalRead&>(history) = ReadJournal(journal, strMacAddress);
    // The access point's own folder is the journal's too: another user's refuses the whole.
    if (!history.m_error && !journal.m_strFolder.empty() && !MacKey(strMacAddress).empty()) {
        const COwnedFolder folder =
            OpenOwnedSubfolder(OpenJournalFolder(journal, false), MacKey(strMacAddress), false);
        if (!folder && folder.error != std::errc::no_such_file_or_directory) {
            history.m_error = folder.error;
            history.m_fault = FaultOf(folder);
            history.m_entries.clear();
            return history;
        }
    }
    std::vector<CJournalEntry> entries = std::move(history.m_entries);
    history.m_entries.clear();
    std::string strAt = strAddress;
    // The walk goes newest first from the current address. With the access point now at A, entries
    // at A are kept. An entry made at B whose unrefused address change set A is kept too, and the
    // walk continues at B, so older entries at B count as its own. Entries anywhere else only add
    // their address to m_otherAddresses, once each.
    for (CJournalEntry& entry : entries) {
        std::string strMovedTo;
        for (const CPlanItem& item : entry.m_items)
            if (item.m_strKey == KEY_IP_ADDRESS && item.m_bChanged && !item.Refused())
                strMovedTo = item.m_strNew;
        if (entry.m_strAddress == strAt) {
            history.m_entries.push_back(std::move(entry));
        } else if (!strMovedTo.empty() && strMovedTo == strAt) {
            // It was moved here: its earlier entries are at the address it came from.
            strAt = entry.m_strAddress;
            history.m_entries.push_back(std::move(entry));
        } else if (std::ranges::find(history.m_otherAddresses, entry.m_strAddress) ==
                   history.m_otherAddresses.end()) {
            history.m_otherAddresses.push_back(entry.m_strAddress);
        }
    }
    return history;
}

CJournalSettings JournalToRead(const CJournalSettings& journal) {
    // When the settings name no folder, the default place is read, so entries written there stay
    // readable.
    CJournalSettings read = journal;
    if (read.m_strFolder.empty()) {
        const CJournalSettings fallback = DefaultJournalSettings();
        read.m_strFolder = fallback.m_strFolder;
        read.m_strTrustRoot = fallback.m_strTrustRoot;
    }
    return read;
}

std::optional<std::string> ReadSnapshot(const CJournalSettings& journal, const CJournalEntry& entry,
                                        CJournalFault& fault) {
    // The stored path must be exactly the access point's folder plus a plain name. Anything else
    // is reported as no such file, without opening anything.
    const std::string strKey = MacKey(entry.m_strMacAddress);
    const std::string strName =
        entry.m_strSnapshot.empty()
            ? std::string()
            : entry.m_strSnapshot.substr(entry.m_strSnapshot.rfind('/') + 1);
    if (strKey.empty() || strName.empty() ||
        entry.m_strSnapshot != JournalFolderOf(journal, entry.m_strMacAddress) + "/" + strName) {
        fault = {
            entry.m_strSnapshot, std::make_error_code(std::errc::no_such_file_or_directory), {}};
        return std::nullopt;
    }
    const COwnedFolder folder =
        OpenOwnedSubfolder(OpenJournalFolder(journal, false), strKey, false);
    if (!folder) {
        fault = FaultOf(folder);
        return std::nullopt;
    }
    std::error_code error;
    const CFd fd(OpenOwnedFile(folder, strName, O_RDONLY, error));
    std::string strText;
    // The read is capped at CONFIG_MAX_FILE_SIZE. When the open failed, error still holds the
    // open's error.
    if (fd.Get() >= 0)
        error = ReadOpenedFile(fd.Get(), CONFIG_MAX_FILE_SIZE, strText);
    if (error) {
        fault = FaultAt(folder, strName, error);
        return std::nullopt;
    }
    return strText;
}

CSnapshotOutcome TakeSnapshot(CSession& session, EPlanOperation eOperation) {
    CSnapshotOutcome outcome;
    const CJournalSettings& journal = session.Journal();
    CSnmpManager& manager = CSessionAccess::Manager(session);
    // The settings are read first, for the MAC address that names both the folder and the backup.
    const std::optional<CAPConfig> config = manager.GetConfigurationValues();
    if (!outcome.Record(EStep::ReadSettings, config.has_value())) {
        outcome.Fail(EFailure::ReadSettingsFailed, manager.GetLastError());
        return outcome;
    }
    outcome.m_strMacAddress = config->m_strMacAddress;
    auto failed = [&](CJournalFault fault) {
        outcome.m_journalFault = std::move(fault);
        outcome.Record(EStep::Snapshot, false);
        outcome.Fail(EFailure::JournalFailed);
        return outcome;
    };
    // A relative or empty folder is refused as no such file before anything is created.
    if (journal.m_strFolder.empty() || journal.m_strFolder[0] != '/')
        return failed(
            {journal.m_strFolder, std::make_error_code(std::errc::no_such_file_or_directory), {}});
    const std::string strKey = MacKey(config->m_strMacAddress);
    if (strKey.empty())
        return failed({{}, std::make_error_code(std::errc::invalid_argument), KEY_SNAPSHOT_MAC});
    const COwnedFolder folder = OpenOwnedSubfolder(OpenJournalFolder(journal, true), strKey, true);
    if (!folder)
        return failed(FaultOf(folder));
    // For example: "20261213T175316123Z-<operation code>-<6 random letters>.cfg".
    const std::string strName = FileTime(JournalTime()) + "-" + PlanOperationCode(eOperation) +
                                "-" + RandomWord(6) + ".cfg";
    const CBackupOutcome backup =
        BackupIntoFolder(session, folder.fd.Get(), strName, config->m_strMacAddress);
    if (!backup.m_bOk) {
        // A value the backup format cannot hold is the journal's trouble too: a write
        // without a snapshot (the journal off) may still go out, and may even mend it.
        if (backup.m_fileError)
            return failed(FaultAt(folder, strName, backup.m_fileError));
        if (backup.m_eFailure == EFailure::BackupValueNotStorable)
            return failed(
                {{}, std::make_error_code(std::errc::invalid_argument), backup.m_strBadKey});
        // The access point went silent or changed between the reads.
        outcome.Fail(backup.m_eFailure, backup.m_nSnmpError);
        return outcome;
    }
    // A snapshot that lacks a value could not undo the write that changes it.
    if (!backup.m_leftOutKeys.empty()) {
        ::unlinkat(folder.fd.Get(), strName.c_str(), 0);
        return failed(
            {{}, std::make_error_code(std::errc::invalid_argument), backup.m_leftOutKeys.front()});
    }
    // The full path is returned; AppendJournal later keeps only its file name for the index.
    outcome.m_strPath = folder.strPath + "/" + strName;
    outcome.Record(EStep::Snapshot, true);
    outcome.Succeed();
    return outcome;
}

void DiscardSnapshot(const CJournalSettings& journal, const std::string& strPath) {
    // Only a path of the form <journal folder>/<key>/<plain name> is removed, through the owned
    // subfolder. A path with no slash, or any other path, is left alone.
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos)
        return;
    const std::string strFolder = strPath.substr(0, nSlash);
    const std::string strName = strPath.substr(nSlash + 1);
    const std::string strKey = strFolder.substr(strFolder.rfind('/') + 1);
    if (strFolder != journal.m_strFolder + "/" + strKey || !IsPlainFileName(strName))
        return;
    const COwnedFolder folder =
        OpenOwnedSubfolder(OpenJournalFolder(journal, false), strKey, false);
    if (folder)
        ::unlinkat(folder.fd.Get(), strName.c_str(), 0);
}

bool AppendJournal(const CJournalSettings& journal, CJournalEntry& entry, CJournalFault* pFault) {
    // The id is set on the caller's entry, so passing the same entry to EndJournalEntry names the
    // line it ends. The id is the file time, "-", and ten random letters.
    if (entry.m_strId.empty())
        entry.m_strId = FileTime(entry.m_strTime) + "-" + RandomWord(10);
    CJournalEntry written = entry;
    // The index names a snapshot by its file name alone.
    if (const std::size_t nSlash = written.m_strSnapshot.rfind('/'); nSlash != std::string::npos)
        written.m_strSnapshot = written.m_strSnapshot.substr(nSlash + 1);
    // The written entry goes to Prune too, so this entry is kept even when it is among the oldest.
    return WriteIndexLine(journal, EntryLine(written), pFault, &written);
}

bool EndJournalEntry(const CJournalSettings& journal, const CJournalEntry& entry,
                     CJournalFault* pFault) {
    // An end line triggers no prune. If its entry's line is already gone, ReadJournal finds no
    // matching id and ignores the end line.
    return WriteIndexLine(journal, OutcomeLine(entry), pFault, nullptr);
}

} // namespace orvan
