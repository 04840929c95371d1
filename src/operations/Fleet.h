// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/MacAddress.h"
#include "operations/Outcome.h"

// Running one operation on many access points at once. Each job owns everything it talks
// through (its front end, its session with its own manager and socket): jobs share no
// mutable state, and the SNMP library's process-wide state is started and loaded before
// the first worker starts and guarded by its own lock afterwards.

namespace orvan {

struct CFleetTarget {
    std::string m_strAddress;
    std::string m_strMac; // as discovery or a backup file told it; empty when not known
    // The subnet mask discovery (or discover's output in an inventory) heard with it: the
    // address is judged by it (CheckAddressInSubnet); empty when not known.
    std::string m_strMask{}; // initialized: a target written {address, mac} stays whole
};

// Whether a target may have a file named or matched by the MAC address it reported.
enum class EFleetIdentity {
    Confirmed,   // no other target reported its MAC address, and it is the one expected
    SharedMac,   // other targets reported the same MAC address: m_otherAddresses
    MacMismatch, // the inventory, discovery or the list expected another: m_strExpectedMac
    Unread,      // it did not report a MAC address (its answer held none)
};

struct CFleetIdentity {
    EFleetIdentity m_eKind = EFleetIdentity::Confirmed;
    std::string m_strReportedMac; // six pairs joined by ":"; empty when none was reported
    std::string m_strExpectedMac; // MacMismatch: what the target said beforehand
    std::vector<std::string> m_otherAddresses; // SharedMac: in the targets' order
};

struct CFleetResult {
    std::string m_strAddress;
    std::string m_strMac; // empty when not known
    COutcome m_outcome;
    int m_nStatus = 0; // the front end's exit status for this access point
    // What the front end made of the outcome: one line of text and, when it has one,
    // the job's own output (the command's JSON object, say).
    std::string m_strText;
    std::string m_strOutput;
    // Runs by MAC address: what the identity check made of the access point.
    CFleetIdentity m_identity;
    // The run was stopped before this job began: nothing was sent to the access point.
    bool m_bNotStarted = false;
    // The password remembered for it was refused: the front end forgets it.
    bool m_bRememberedPasswordRefused = false;
};

// Stops a fleet run between jobs: once requested, no job starts any more, and the jobs that
// have begun go on to their end (an access point's writes are never cut off half-way by
// it). Safe from any thread.
class CFleetStop {
public:
    void Request() { m_bRequested = true; }
    bool IsRequested() const { return m_bRequested; }
    // The targets whose jobs have begun and not ended, in the targets' order: those that
    // may be written in part if the program ends now.
    std::vector<CFleetTarget> Running() const;

    // For the runner: a job begins, a job ended.
    void JobStarted(std::size_t nIndex, const CFleetTarget& target);
    void JobEnded(std::size_t nIndex);

private:
    std::atomic<bool> m_bRequested{false};
    mutable std::mutex m_mutex;
    std::map<std::size_t, CFleetTarget> m_running;
};

// At most this many jobs run at once unless the caller says otherwise.
inline constexpr int FLEET_DEFAULT_JOBS = 16;
// And never more than this: every job holds a socket and a thread.
inline constexpr int FLEET_MAX_JOBS = 256;

using FnFleetJob = std::function<CFleetResult(const CFleetTarget& target)>;

// Loads the SNMP library and the MIB (strMibPath, or the usual places when empty) on the
// calling thread; false when they could not be loaded (every session would fail).
bool PrepareFleet(const std::string& strMibPath = {});

// Runs fnJob for every target, at most nJobs (1 to FLEET_MAX_JOBS) at once, and returns
// the results in the targets' order. Calls PrepareFleet first. Every job ends by itself
// (its requests' time-outs bound it), so the run does too. Once pStop is requested, the
// targets not begun get a result with m_bNotStarted (address and MAC as the target had
// them) and fnJob is not called for them.
std::vector<CFleetResult> RunFleet(const std::vector<CFleetTarget>& targets, int nJobs,
                                   const FnFleetJob& fnJob, const std::string& strMibPath = {},
                                   CFleetStop* pStop = nullptr);

// The highest status of the results: 0 only when every job succeeded.
int FleetStatus(const std::vector<CFleetResult>& results);

// --- files by MAC address --------------------------------------------------------------------
// Backups of a fleet are named, and restores matched, by the MAC address each access point
// reports when the run asks it: never by what an inventory, discovery or the list said
// before (addresses move: two access points may have swapped theirs since). A MAC address
// that answers at several addresses belongs to none of them: nothing is backed up or
// restored there, as one file would serve or overwrite both.

// A MAC address as access points' answers are shown: six pairs joined by ":"
// (00:90:D1:00:00:09). Nothing for any other text.
std::optional<CMacAddress> ParseReportedMac(const std::string& strText);
std::string ReportedMacText(const CMacAddress& mac);

// The file a fleet backup of that access point is written to: 0090D1000009.cfg.
std::string FleetBackupFileName(const CMacAddress& mac);

// The rule, for each target: reportedMacs[i] is what target i reported (nothing when it
// was not asked or did not answer: it takes no part and is Unread). A MAC address that
// two targets or more reported makes each of them SharedMac, naming the others; then a
// target whose m_strMac (when not empty) is another MAC address than the one it reported
// is MacMismatch; a report that is no MAC address is Unread. MAC addresses compare by
// value, whatever the case of their digits.
std::vector<CFleetIdentity>
CheckFleetIdentities(const std::vector<CFleetTarget>& targets,
                     const std::vector<std::optional<std::string>>& reportedMacs);

// --- the restore folder ----------------------------------------------------------------------
// A fleet restore takes each access point's file from one folder by the MAC address the
// file's name holds: the part before the last dot is the MAC address in a form ReadMacText
// takes (0090D1000009.cfg as a fleet backup names it, 00-90-d1-00-00-09.txt). A backup
// holds no MAC address of the access point itself, so only the name counts. When several
// files name one MAC address, none of them is used: which one to write back is not ours to
// guess.

// The most entries of the folder that are looked at; the rest is not seen.
inline constexpr std::size_t FLEET_FOLDER_MAX_ENTRIES = 4096;

// Why an entry of the folder named by a MAC address is not restored from.
enum class EFleetFileRefusal {
    Folder,       // a folder
    NotAFile,     // a named pipe, a socket or a device
    BrokenLink,   // a link to nothing
    OtherOwner,   // neither the user nor root owns it
    Writable,     // its group or others may write it
    SharedFolder, // others may write the folder it is in (its owner, when not the user)
    ForeignLink,  // a link on the way that the protected-symlinks rule does not follow
};

struct CFleetRefusedFile {
    std::string m_strPath;
    CMacAddress m_mac;
    EFleetFileRefusal m_eRefusal = EFleetFileRefusal::NotAFile;
};

struct CFleetFolderIndex {
    // Per MAC address, the files whose names hold it, sorted: the file of that access point
    // when there is one; refused, every one of them, when there are several.
    std::map<CMacAddress, std::vector<std::string>> m_byMac;
    // The files whose names hold no MAC address, sorted.
    std::vector<std::string> m_withoutMac;
    // Entries named by a MAC address that are no file to trust, sorted by path: never
    // restored from, each with its own row.
    std::vector<CFleetRefusedFile> m_refused;

    // The one file of that MAC address: nothing when the folder holds none, or several.
    std::optional<std::string> FileOf(const CMacAddress& mac) const;
};

// The MAC address the name of a file holds (the last part of a path).
std::optional<CMacAddress> FleetFileMac(const std::string& strFileName);

// The regular files of the folder, links to them included, by the MAC address each name
// holds; empty when the folder cannot be read. A file another user could have written (owned
// by neither the user nor root, writable by its group or others, in a folder owned by
// another user or one others may write without the sticky bit, or reached through a link
// another user planted in a shared sticky folder) is refused, as are folders, pipes and
// broken links named by a MAC address.
CFleetFolderIndex IndexFleetFolder(const std::string& strFolder);

struct CFleetByMacJobs {
    // Asks the access point its MAC address: on success m_nStatus 0 and m_strMac what it
    // reported; otherwise the row as it ends.
    FnFleetJob fnIdentify;
    // The row of a target the rule refused (m_identity is set on it afterwards). Runs on
    // the calling thread.
    std::function<CFleetResult(const CFleetTarget& target, const CFleetIdentity& identity)>
        fnRefuse;
    // The work on a confirmed target, whose m_strMac is now the MAC address it reported
    // (in the form of ReportedMacText). The job checks it again where it reads the access
    // point before writing, as the access point at an address may change meanwhile.
    FnFleetJob fnJob;
};

// Runs fnIdentify on every target, checks the MAC addresses by the rule, then fnJob on the
// confirmed targets only; results in the targets' order, each with its m_identity.
std::vector<CFleetResult> RunFleetByMac(const std::vector<CFleetTarget>& targets, int nJobs,
                                        const CFleetByMacJobs& jobs,
                                        const std::string& strMibPath = {},
                                        CFleetStop* pStop = nullptr);

} // namespace orvan
