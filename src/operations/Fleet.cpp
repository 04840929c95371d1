// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Fleet.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "common/HexText.h"
#include "files/BackupWriter.h"
#include "operations/Session.h"
#include "rules/MacList.h"

namespace orvan {

bool PrepareFleet(const std::string& strMibPath) {
    // A session's manager starts the library and loads the MIB tree, which stays loaded
    // for the process: later sessions on the workers find it ready.
    CSilentFrontEnd frontEnd;
    // The session is built only for the loading it does on construction and is destroyed on
    // return; IsReady tells whether that loading succeeded.
    const CSession session(frontEnd, {}, DefaultTimings(), strMibPath);
    return session.IsReady();
}

// The copy is made under the lock, and because m_running is a std::map keyed by index, the result
// comes out in the targets' order.
std::vector<CFleetTarget> CFleetStop::Running() const {
    const std::lock_guard lock(m_mutex);
    std::vector<CFleetTarget> running;
    for (const auto& [nIndex, target] : m_running)
        running.push_back(target);
    return running;
}

// Keyed by the target's index rather than its address, so two targets with the same address stay
// two entries.
void CFleetStop::JobStarted(std::size_t nIndex, const CFleetTarget& target) {
    const std::lock_guard lock(m_mutex);
    m_running[nIndex] = target;
}

// Erasing an index that was never started does nothing.
void CFleetStop::JobEnded(std::size_t nIndex) {
    const std::lock_guard lock(m_mutex);
    m_running.erase(nIndex);
}

std::vector<CFleetResult> RunFleet(const std::vector<CFleetTarget>& targets, int nJobs,
                                   const FnFleetJob& fnJob, const std::string& strMibPath,
                                   CFleetStop* pStop) {
    // Results are sized up front so each worker writes only its own slot and no lock is needed. An
    // empty target list returns before PrepareFleet is called.
    std::vector<CFleetResult> results(targets.size());
    if (targets.empty())
        return results;
    // The result is not checked here; the run goes on either way.
    PrepareFleet(strMibPath);
    // nJobs of 0 or less becomes 1, and 1000 becomes FLEET_MAX_JOBS (256).
    const auto nWorkers = static_cast<std::size_t>(std::clamp(nJobs, 1, FLEET_MAX_JOBS));
    // Each worker takes the next target and writes only that target's result.
    std::atomic<std::size_t> nNext{0};
    auto work = [&] {
        // nNext++ is an atomic fetch-and-add, so each index goes to exactly one worker. The
        // counter may run past the end by one per worker, which only ends those workers' loops.
        for (std::size_t nIndex = nNext++; nIndex < targets.size(); nIndex = nNext++) {
            // The stop is looked at only before a target begins, so a request never interrupts
            // fnJob. Every target taken after the request gets a not-started row instead.
            if (pStop && pStop->IsRequested()) {
                CFleetResult& skipped = results[nIndex];
                skipped.m_strAddress = targets[nIndex].m_strAddress;
                skipped.m_strMac = targets[nIndex].m_strMac;
                skipped.m_bNotStarted = true;
                continue;
            }
            // JobStarted comes before fnJob and JobEnded after it, so Running lists exactly the
            // jobs in flight.
            if (pStop)
                pStop->JobStarted(nIndex, targets[nIndex]);
            CFleetResult result = fnJob(targets[nIndex]);
            if (pStop)
                pStop->JobEnded(nIndex);
            // What the job reported wins; the target's address and MAC fill in only fields the job
            // left empty.
            if (result.m_strAddress.empty())
                result.m_strAddress = targets[nIndex].m_strAddress;
            if (result.m_strMac.empty())
                result.m_strMac = targets[nIndex].m_strMac;
            results[nIndex] = std::move(result);
        }
    };
    std::vector<std::thread> workers;
    // No more threads than targets: 3 targets with nJobs 16 start 3 threads.
    const std::size_t nCount = std::min(nWorkers, targets.size());
    workers.reserve(nCount);
    for (std::size_t i = 0; i < nCount; ++i)
        workers.emplace_back(work);
    // All workers are joined before results is returned, so no thread still writes to it.
    for (std::thread& worker : workers)
        worker.join();
    return results;
}

// Statuses are combined by maximum; an empty list gives 0.
int FleetStatus(const std::vector<CFleetResult>& results) {
    int nStatus = 0;
    for (const CFleetResult& result : results)
        nStatus = std::max(nStatus, result.m_nStatus);
    return nStatus;
}

std::optional<CMacAddress> ParseReportedMac(const std::string& strText) {
    // 17 characters are six pairs and five separators, with the separators at 2, 5, 8, 11 and 14;
    // "00:90:D1:00:00:09" passes, while "00-90-D1-00-00-09" fails the colon check.
    if (strText.size() != 17)
        return std::nullopt;
    for (std::size_t i = 2; i < strText.size(); i += 3)
        if (strText[i] != ':')
            return std::nullopt;
    return ParseMacPairs(strText, 3);
}

std::string ReportedMacText(const CMacAddress& mac) {
    // It differs from FleetBackupFileName only in the last argument, which here puts ":" between
    // the pairs.
    return FormatHexBytes(mac.data(), mac.size(), true);
}

std::string FleetBackupFileName(const CMacAddress& mac) {
    return FormatHexBytes(mac.data(), mac.size(), false) + ".cfg";
}

std::vector<CFleetIdentity>
CheckFleetIdentities(const std::vector<CFleetTarget>& targets,
                     const std::vector<std::optional<std::string>>& reportedMacs) {
    // The first pass parses every report and groups target indices by MAC. An entry missing from
    // reportedMacs, one that is empty, or one that does not parse leaves the target Unread.
    std::vector<CFleetIdentity> identities(targets.size());
    std::vector<std::optional<CMacAddress>> reported(targets.size());
    std::map<CMacAddress, std::vector<std::size_t>> byMac;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        CFleetIdentity& identity = identities[i];
        if (i < reportedMacs.size() && reportedMacs[i])
            reported[i] = ParseReportedMac(*reportedMacs[i]);
        if (!reported[i]) {
            identity.m_eKind = EFleetIdentity::Unread;
            continue;
        }
        // The report is stored in ReportedMacText form, so "00:90:d1:00:00:09" is shown as the
        // canonical text.
        identity.m_strReportedMac = ReportedMacText(*reported[i]);
        byMac[*reported[i]].push_back(i);
    }
    // This second pass needs the groups complete, which is why grouping and judging are separate
    // loops.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!reported[i])
            continue;
        CFleetIdentity& identity = identities[i];
        const std::vector<std::size_t>& sharing = byMac[*reported[i]];
        // SharedMac is decided before any mismatch check. For example, if targets 0 and 2 report
        // one MAC, target 0 names target 2's address and target 2 names target 0's.
        if (sharing.size() > 1) {
            identity.m_eKind = EFleetIdentity::SharedMac;
            for (const std::size_t nOther : sharing)
                if (nOther != i)
                    identity.m_otherAddresses.push_back(targets[nOther].m_strAddress);
            continue;
        }
        const std::string& strExpected = targets[i].m_strMac;
        // The expected MAC goes through the same strict parser, so an expected text not in colon
        // form parses to nothing, differs from the report, and makes the target MacMismatch. A
        // target that passes keeps the default Confirmed.
        if (!strExpected.empty() && ParseReportedMac(strExpected) != reported[i]) {
            identity.m_eKind = EFleetIdentity::MacMismatch;
            identity.m_strExpectedMac = strExpected;
        }
    }
    return identities;
}

// Nothing is returned both when no file names this MAC and when several do.
std::optional<std::string> CFleetFolderIndex::FileOf(const CMacAddress& mac) const {
    const auto it = m_byMac.find(mac);
    if (it == m_byMac.end() || it->second.size() != 1)
        return std::nullopt;
    return it->second.front();
}

std::optional<CMacAddress> FleetFileMac(const std::string& strFileName) {
    // stem drops only the last extension: "0090D1000009.cfg" gives "0090D1000009", and "a.b.cfg"
    // gives "a.b".
    return ReadMacText(std::filesystem::path(strFileName).stem().string()).m_address;
}

CFleetFolderIndex IndexFleetFolder(const std::string& strFolder) {
    CFleetFolderIndex index;
    std::error_code error;
    std::size_t nCount = 0;
    // Ownership is judged against the effective user id.
    const uid_t nUser = ::geteuid();
    struct stat folderInfo {};
    // Its owner may rename what is in it; others it lets write may too, unless the sticky
    // bit keeps them to their own files.
    const bool bSharedFolder =
        ::stat(strFolder.c_str(), &folderInfo) == 0 &&
        ((folderInfo.st_uid != nUser && folderInfo.st_uid != 0) ||
         ((folderInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (folderInfo.st_mode & S_ISVTX) == 0));
    // A link that another user put on the way chooses which of our files is read.
    const bool bForeignWay = IsLinkRefusal(ResolveBackupTarget(strFolder).m_error);
    // With the error_code overload, an unreadable folder yields no entries and so an empty index.
    // Entry 4097 ends the loop, so only the first 4096 in the directory's order are seen.
    for (const auto& entry : std::filesystem::directory_iterator(strFolder, error)) {
        if (++nCount > FLEET_FOLDER_MAX_ENTRIES)
            break;
        const std::filesystem::path& path = entry.path();
        const std::string strPath = path.string();
        const std::optional<CMacAddress> mac = FleetFileMac(path.filename().string());
        struct stat info {};
        // stat follows a link and lstat does not, so a link to a regular file passes the checks
        // below as that file, and bLink marks it as a link.
        const bool bExists = ::stat(strPath.c_str(), &info) == 0;
        struct stat link {};
        const bool bLink = ::lstat(strPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        // Entries without a MAC in their name are listed only when they are regular files or links
        // to them; anything else is dropped without a row.
        if (!mac) {
            if (bExists && S_ISREG(info.st_mode))
                index.m_withoutMac.push_back(strPath);
            continue;
        }
        std::optional<EFleetFileRefusal> eRefusal;
        // The checks run in this order and the first that matches is the reason recorded.
        if (bForeignWay || (bLink && IsLinkRefusal(ResolveBackupTarget(strPath).m_error)))
            eRefusal = EFleetFileRefusal::ForeignLink;
        else if (!bExists)
            eRefusal = EFleetFileRefusal::BrokenLink;
        else if (S_ISDIR(info.st_mode))
            eRefusal = EFleetFileRefusal::Folder;
        else if (!S_ISREG(info.st_mode))
            eRefusal = EFleetFileRefusal::NotAFile;
        else if (info.st_uid != nUser && info.st_uid != 0)
            eRefusal = EFleetFileRefusal::OtherOwner;
        else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            eRefusal = EFleetFileRefusal::Writable;
        else if (bSharedFolder)
            eRefusal = EFleetFileRefusal::SharedFolder;
        // Accepted paths pile up per MAC, duplicates included, so FileOf can see several and
        // refuse them all.
        if (eRefusal)
            index.m_refused.push_back({strPath, *mac, *eRefusal});
        else
            index.m_byMac[*mac].push_back(strPath);
    }
    // Sorting makes the index independent of the order the directory yields its entries.
    std::sort(index.m_refused.begin(), index.m_refused.end(),
              [](const CFleetRefusedFile& a, const CFleetRefusedFile& b) {
                  return a.m_strPath < b.m_strPath;
              });
    for (auto& [mac, paths] : index.m_byMac)
        std::sort(paths.begin(), paths.end());
    std::sort(index.m_withoutMac.begin(), index.m_withoutMac.end());
    return index;
}

std::vector<CFleetResult> RunFleetByMac(const std::vector<CFleetTarget>& targets, int nJobs,
                                        const CFleetByMacJobs& jobs, const std::string& strMibPath,
                                        CFleetStop* pStop) {
    // What each access point reported is kept apart from m_strMac, which the runner fills
    // with what the target said beforehand when the job left it empty.
    const FnFleetJob identify = [&jobs](const CFleetTarget& target) {
        CFleetResult result = jobs.fnIdentify(target);
        result.m_identity.m_strReportedMac = result.m_strMac;
        return result;
    };
    std::vector<CFleetResult> results = RunFleet(targets, nJobs, identify, strMibPath, pStop);
    // Only rows that succeeded and were started feed the check; every other row gets no report and
    // so comes out Unread.
    std::vector<std::optional<std::string>> reported(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (results[i].m_nStatus == 0 && !results[i].m_bNotStarted)
            reported[i] = results[i].m_identity.m_strReportedMac;
    const std::vector<CFleetIdentity> identities = CheckFleetIdentities(targets, reported);

    std::vector<CFleetTarget> confirmed;
    std::vector<std::size_t> confirmedIndex;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (results[i].m_nStatus != 0 || results[i].m_bNotStarted) {
            // It did not answer the question, or the run stopped first: its own row stands.
            results[i].m_identity = identities[i];
            continue;
        }
        const CFleetIdentity& identity = identities[i];
        if (identity.m_eKind != EFleetIdentity::Confirmed) {
            // fnRefuse runs here, one target at a time; the address, the reported MAC and the
            // identity then overwrite whatever it set in those fields.
            CFleetResult refused = jobs.fnRefuse(targets[i], identity);
            refused.m_strAddress = targets[i].m_strAddress;
            refused.m_strMac = identity.m_strReportedMac;
            refused.m_identity = identity;
            results[i] = std::move(refused);
            continue;
        }
        // The confirmed target goes on with the MAC it reported, not the one it was listed with.
        confirmed.push_back({targets[i].m_strAddress, identity.m_strReportedMac});
        confirmedIndex.push_back(i);
    }
    // The same stop is used, so a request made during identification makes every confirmed target
    // not started. RunFleet keeps the input order, which is why done[i] belongs to
    // confirmedIndex[i].
    std::vector<CFleetResult> done = RunFleet(confirmed, nJobs, jobs.fnJob, strMibPath, pStop);
    for (std::size_t i = 0; i < done.size(); ++i) {
        done[i].m_identity = identities[confirmedIndex[i]];
        results[confirmedIndex[i]] = std::move(done[i]);
    }
    return results;
}

} // namespace orvan
