// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "common/HexText.h"
#include "files/BackupWriter.h"
#include "operations/BackupRestore.h"
#include "operations/Fleet.h"
#include "operations/SessionAccess.h"

namespace orvan {

namespace fs = std::filesystem;

CJournalSettings DefaultJournalSettings() {
    CJournalSettings journal;
    journal.m_bEnabled = true;
    const char* pszState = std::getenv("XDG_STATE_HOME");
    // XDG base directories are absolute: a relative one is ignored.
    if (pszState && pszState[0] == '/') {
        journal.m_strFolder = std::string(pszState) + "/orvanap/journal";
    } else if (const char* pszHome = std::getenv("HOME"); pszHome && pszHome[0] == '/') {
        journal.m_strFolder = std::string(pszHome) + "/.local/state/orvanap/journal";
    } else {
        // Nowhere to keep it: writes stop until the user turns it off or gives a home.
        journal.m_strFolder.clear();
    }
    return journal;
}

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

std::string MacKey(const std::string& strMacAddress) {
    const std::optional<CMacAddress> mac = ParseReportedMac(strMacAddress);
    return mac ? FormatHexBytes(mac->data(), mac->size(), false) : std::string();
}

// Every missing folder of the path, each made 0700.
std::error_code MakeFolders(const std::string& strFolder) {
    std::error_code error;
    const fs::path folder(strFolder);
    fs::path built;
    for (const fs::path& part : folder) {
        built /= part;
        if (built == folder.root_path())
            continue;
        bool bCreated = false;
        error = MakeBackupFolder(built.string(), bCreated);
        // Another write (a fleet's job beside this one) may have made it a moment ago.
        struct stat info {};
        if (error && ::lstat(built.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            error.clear();
        if (error)
            return error;
    }
    return error;
}

// "2026-12-13T17:53:16.123Z" as a file name part: "20261213T175316123Z".
std::string FileTime(const std::string& strTime) {
    std::string strName;
    for (const char c : strTime)
        if (c != '-' && c != ':' && c != '.')
            strName += c;
    return strName;
}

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

std::string EntryLine(const CJournalEntry& entry) {
    nlohmann::json items = nlohmann::json::array();
    for (const CPlanItem& item : entry.m_items)
        items.push_back(ItemJson(item));
    const nlohmann::json json = {
        {"time", entry.m_strTime},         {"address", entry.m_strAddress},
        {"mac", entry.m_strMacAddress},    {"operation", entry.m_strOperation},
        {"snapshot", entry.m_strSnapshot}, {"items", items},
        {"outcome", entry.m_strOutcome},   {"verify", entry.m_strVerify}};
    // Values the access point gave may hold any byte: never refuse the line for one.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<CJournalEntry> EntryOf(const std::string& strLine) {
    const nlohmann::json json = nlohmann::json::parse(strLine, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    CJournalEntry entry;
    auto text = [&](const char* pszKey) {
        const auto it = json.find(pszKey);
        return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    entry.m_strTime = text("time");
    entry.m_strAddress = text("address");
    entry.m_strMacAddress = text("mac");
    entry.m_strOperation = text("operation");
    entry.m_strSnapshot = text("snapshot");
    entry.m_strOutcome = text("outcome");
    entry.m_strVerify = text("verify");
    if (entry.m_strTime.empty() || entry.m_strOperation.empty())
        return std::nullopt;
    if (const auto it = json.find("items"); it != json.end() && it->is_array())
        for (const nlohmann::json& item : *it)
            if (const std::optional<CPlanItem> read = ItemOf(item))
                entry.m_items.push_back(*read);
    return entry;
}

std::error_code AppendLine(const std::string& strPath, const std::string& strLine) {
    const int fd = ::open(strPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return {errno, std::generic_category()};
    const std::string strData = strLine + "\n";
    std::error_code error;
    if (::write(fd, strData.data(), strData.size()) != static_cast<ssize_t>(strData.size()))
        error = {errno ? errno : EIO, std::generic_category()};
    if (::close(fd) != 0 && !error)
        error = {errno, std::generic_category()};
    return error;
}

// Keeps the newest nKeep snapshots of one access point; the lines of those removed go too.
void Prune(const CJournalSettings& journal, const std::string& strMacAddress) {
    const std::string strFolder = JournalFolderOf(journal, strMacAddress);
    std::error_code error;
    std::vector<fs::path> snapshots;
    for (const fs::directory_entry& file : fs::directory_iterator(strFolder, error))
        if (file.is_regular_file(error) && file.path().extension() == ".cfg")
            snapshots.push_back(file.path());
    const std::size_t nKeep = static_cast<std::size_t>(std::max(1, journal.m_nKeep));
    if (error || snapshots.size() <= nKeep)
        return;
    // The names begin with the UTC time: their order is the order they were taken in.
    std::sort(snapshots.begin(), snapshots.end());
    std::vector<std::string> removed;
    for (std::size_t i = 0; i + nKeep < snapshots.size(); ++i) {
        if (fs::remove(snapshots[i], error))
            removed.push_back(snapshots[i].string());
    }
    if (removed.empty())
        return;
    const std::string strIndex = journal.m_strFolder + "/" + JOURNAL_INDEX_FILE;
    std::ifstream in(strIndex);
    std::string strKept, strLine;
    for (int nLines = 0; std::getline(in, strLine) && nLines < 10'000'000; ++nLines) {
        const std::optional<CJournalEntry> entry = EntryOf(strLine);
        if (entry &&
            std::find(removed.begin(), removed.end(), entry->m_strSnapshot) != removed.end())
            continue;
        strKept += strLine + "\n";
    }
    in.close();
    const std::string strTemp = strIndex + ".new";
    ::unlink(strTemp.c_str());
    if (!AppendLine(strTemp,
                    strKept.empty() ? std::string() : strKept.substr(0, strKept.size() - 1)))
        fs::rename(strTemp, strIndex, error);
    else
        ::unlink(strTemp.c_str());
}

} // namespace

std::string JournalFolderOf(const CJournalSettings& journal, const std::string& strMacAddress) {
    return journal.m_strFolder + "/" + MacKey(strMacAddress);
}

CJournalRead ReadJournal(const CJournalSettings& journal, const std::string& strMacAddress) {
    CJournalRead read;
    const std::string strIndex = journal.m_strFolder + "/" + JOURNAL_INDEX_FILE;
    std::ifstream in(strIndex);
    if (!in) {
        if (errno != ENOENT)
            read.m_error = {errno, std::generic_category()};
        return read;
    }
    const std::string strKey = strMacAddress.empty() ? std::string() : MacKey(strMacAddress);
    // A MAC address that names no access point has no entries (not everyone's).
    if (!strMacAddress.empty() && strKey.empty())
        return read;
    std::string strLine;
    for (int nLines = 0; std::getline(in, strLine) && nLines < 10'000'000; ++nLines) {
        if (strLine.empty())
            continue;
        std::optional<CJournalEntry> entry = EntryOf(strLine);
        if (!entry) {
            ++read.m_nUnreadable;
            continue;
        }
        if (strKey.empty() || MacKey(entry->m_strMacAddress) == strKey)
            read.m_entries.push_back(std::move(*entry));
    }
    std::reverse(read.m_entries.begin(), read.m_entries.end());
    return read;
}

CJournalSettings JournalToRead(const CJournalSettings& journal) {
    CJournalSettings read = journal;
    if (read.m_strFolder.empty())
        read.m_strFolder = DefaultJournalSettings().m_strFolder;
    return read;
}

std::optional<CJournalEntry> JournalEntryOf(const CJournalSettings& journal,
                                            const std::string& strMacAddress, int nEntry) {
    if (strMacAddress.empty() || nEntry < 1)
        return std::nullopt;
    CJournalRead read = ReadJournal(journal, strMacAddress);
    if (static_cast<std::size_t>(nEntry) > read.m_entries.size())
        return std::nullopt;
    CJournalEntry& entry = read.m_entries[static_cast<std::size_t>(nEntry) - 1];
    std::error_code error;
    if (entry.m_strSnapshot.empty() || !fs::is_regular_file(entry.m_strSnapshot, error))
        return std::nullopt;
    return std::move(entry);
}

CSnapshotOutcome TakeSnapshot(CSession& session, EPlanOperation eOperation) {
    CSnapshotOutcome outcome;
    const CJournalSettings& journal = session.Journal();
    CSnmpManager& manager = CSessionAccess::Manager(session);
    const std::optional<CAPConfig> config = manager.GetConfigurationValues();
    if (!outcome.Record(EStep::ReadSettings, config.has_value())) {
        outcome.Fail(EFailure::ReadSettingsFailed, manager.GetLastError());
        return outcome;
    }
    outcome.m_strMacAddress = config->m_strMacAddress;
    auto failed = [&](std::error_code error) {
        outcome.m_fileError = error;
        outcome.Record(EStep::Snapshot, false);
        outcome.Fail(EFailure::JournalFailed);
        return outcome;
    };
    if (journal.m_strFolder.empty() || journal.m_strFolder[0] != '/')
        return failed(std::make_error_code(std::errc::no_such_file_or_directory));
    if (MacKey(config->m_strMacAddress).empty())
        return failed(std::make_error_code(std::errc::invalid_argument));
    const std::string strFolder = JournalFolderOf(journal, config->m_strMacAddress);
    if (const std::error_code error = MakeFolders(strFolder))
        return failed(error);
    const std::string strBase =
        strFolder + "/" + FileTime(JournalTime()) + "-" + PlanOperationCode(eOperation);
    // Two writes in one millisecond get names of their own.
    std::string strPath = strBase + ".cfg";
    for (int n = 2; n < 100 && ::access(strPath.c_str(), F_OK) == 0; ++n)
        strPath = strBase + "-" + std::to_string(n) + ".cfg";
    const CBackupOutcome backup =
        BackupConfiguration(session, strPath, EBackupLinks::Protected, config->m_strMacAddress);
    if (!backup.m_bOk) {
        // A value the backup format cannot hold is the journal's trouble too: a write
        // without a snapshot (the journal off) may still go out, and may even mend it.
        if (backup.m_fileError || backup.m_eFailure == EFailure::BackupValueNotStorable)
            return failed(backup.m_fileError ? backup.m_fileError
                                             : std::make_error_code(std::errc::invalid_argument));
        // The access point went silent or changed between the reads.
        outcome.Fail(backup.m_eFailure, backup.m_nSnmpError);
        return outcome;
    }
    // A snapshot that lacks a value could not undo the write that changes it.
    if (!backup.m_leftOutKeys.empty()) {
        std::error_code removeError;
        std::filesystem::remove(strPath, removeError);
        return failed(std::make_error_code(std::errc::invalid_argument));
    }
    outcome.m_strPath = strPath;
    outcome.Record(EStep::Snapshot, true);
    outcome.Succeed();
    return outcome;
}

bool AppendJournal(const CJournalSettings& journal, const CJournalEntry& entry) {
    if (journal.m_strFolder.empty())
        return false;
    if (MakeFolders(journal.m_strFolder))
        return false;
    // Writes end side by side (a fleet's jobs, two programs): one at a time adds its line
    // and prunes, or a prune's new index could drop the other's line.
    static std::mutex s_mutex;
    const std::lock_guard<std::mutex> guard(s_mutex);
    const std::string strLock = journal.m_strFolder + "/.lock";
    const int fdLock =
        ::open(strLock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fdLock >= 0)
        ::flock(fdLock, LOCK_EX);
    struct CUnlock {
        int fd;
        ~CUnlock() {
            if (fd >= 0)
                ::close(fd);
        }
    } unlock{fdLock};
    if (AppendLine(journal.m_strFolder + "/" + JOURNAL_INDEX_FILE, EntryLine(entry)))
        return false;
    Prune(journal, entry.m_strMacAddress);
    return true;
}

} // namespace orvan
