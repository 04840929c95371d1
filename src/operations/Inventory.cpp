// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Inventory.h"

#include <algorithm>
#include <thread>

#include "common/FirmwareVersion.h"
#include "operations/Fleet.h"
#include "operations/Session.h"
#include "operations/SessionAccess.h"
#include "rules/FirmwareRules.h"
#include "rules/SettingsRules.h"
#include "snmp/ApTypes.h"
#include "snmp/SnmpManager.h"

namespace orvan {

namespace {

// Nobody watches a background read: it shows nothing and asks nothing, and the run's
// cancel ends a wait at once.
class CInventoryFrontEnd : public CSilentFrontEnd {
public:
    // Only a reference to the run's flag is held, so the flag must outlive this front end.
    // RunInventory's flag does, since each front end lives inside one job's loop turn.
    explicit CInventoryFrontEnd(const std::atomic<bool>& bCancel) : m_bCancel(bCancel) {}
    bool IsCancelRequested() override { return m_bCancel.load(); }

private:
    const std::atomic<bool>& m_bCancel;
};

} // namespace

std::optional<CInventoryFacts> ReadInventoryFacts(CSession& session, const std::string& strAddress,
                                                  const std::function<bool()>& fnCancelled) {
    // An empty function means never cancelled.
    const auto cancelled = [&] { return fnCancelled && fnCancelled(); };
    // Only a ready session with nothing opened and nothing under way is used. Otherwise, or when a
    // cancel is already set, nothing is read at all.
    if (!session.IsReady() || session.IsOpen() || session.IsBusy() || cancelled())
        return std::nullopt;
    if (CheckAddress(strAddress, EAddressField::OpenAddress) != ERuleCheck::Ok)
        return std::nullopt;
    CSnmpManager& manager = CSessionAccess::Manager(session);
    // The manager keeps no community once the read is over.
    struct CForget {
        // The guard's destructor runs on every return below, including the early one after a
        // failed connect.
        CSnmpManager& manager;
        ~CForget() { manager.ForgetCommunity(); }
    } forget{manager};
    // A failed connect counts as no answer: the result is nothing, not an empty record.
    if (!manager.ConnectToAgent(strAddress, session.Settings().strDiscoveryCommunity))
        return std::nullopt;
    CInventoryFacts facts;
    // Connecting counts as an answer, so a cancel right after it returns facts holding only this
    // time. Each later read that answers moves m_lastSeen forward.
    facts.m_lastSeen = CInventoryClock::now();
    if (cancelled())
        return facts;
    // The settings' reads carry no secret; the privacy keys are never asked for.
    if (const std::optional<CAPConfig> config = manager.GetConfigurationValues()) {
        facts.m_strSsid = config->m_strEssid;
        facts.m_nChannel = config->m_nChannel;
        facts.m_eWepMode = config->m_eWepMode;
        facts.m_lastSeen = CInventoryClock::now();
    }
    // The firmware, taken from the system description, decides whether the MAC switch may be asked
    // for at all.
    const CFirmwareVersion firmware = ParseFirmwareVersion(ExtractVersion(manager.GetSysDescr()));
    if (cancelled() || !SupportsMacAccessControl(firmware))
        return facts;
    if (const std::optional<int> nEnable = manager.GetMacTableEnable()) {
        facts.m_lastSeen = CInventoryClock::now();
        // Only the two SNMP truth values set the filter. Any other number leaves it unknown.
        if (*nEnable == SNMP_TRUE || *nEnable == SNMP_FALSE)
            facts.m_bMacFilterOn = *nEnable == SNMP_TRUE;
    }
    return facts;
}

void RunInventory(const CInventoryRun& run, const std::vector<std::string>& addresses,
                  const std::atomic<bool>& bCancel, const FnInventoryEnded& fnEnded,
                  const FnInventoryStarted& fnStarted) {
    if (addresses.empty() || bCancel.load())
        return;
    // The MIB is loaded once, before any worker's session is made.
    PrepareFleet(run.m_strMibPath);
    std::atomic<std::size_t> nNext{0};
    auto work = [&] {
        // Workers take indices from the shared counter, so each address goes to exactly one
        // worker. When the cancel is set, a worker stops before its next address, and that address
        // gets neither callback.
        for (std::size_t nIndex = nNext++; nIndex < addresses.size(); nIndex = nNext++) {
            if (bCancel.load())
                return;
            if (fnStarted)
                fnStarted(nIndex);
            CInventoryFrontEnd frontEnd(bCancel);
            CSession session(frontEnd, run.m_settings, run.m_timings, run.m_strMibPath);
            const std::optional<CInventoryFacts> facts = ReadInventoryFacts(
                session, addresses[nIndex], [&bCancel] { return bCancel.load(); });
            fnEnded(nIndex, facts);
        }
    };
    // m_nJobs is clamped to 1..FLEET_MAX_JOBS and then to the address count. For example, 0 jobs
    // gives one worker, and 4 jobs on 2 addresses give two.
    const auto nWorkers = std::min(
        static_cast<std::size_t>(std::clamp(run.m_nJobs, 1, FLEET_MAX_JOBS)), addresses.size());
    std::vector<std::thread> workers;
    workers.reserve(nWorkers);
    for (std::size_t i = 0; i < nWorkers; ++i)
        workers.emplace_back(work);
    // Joining every thread keeps the lambda's references to the arguments and the counter valid
    // until the last job has ended.
    for (std::thread& worker : workers)
        worker.join();
}

void CInventoryBook::Answered(const std::string& strAddress, CInventoryClock::time_point when) {
    std::optional<CInventoryClock::time_point>& lastSeen = m_facts[strAddress].m_lastSeen;
    // An earlier time never moves the kept one back.
    if (!lastSeen || *lastSeen < when)
        lastSeen = when;
}

void CInventoryBook::Read(const std::string& strAddress,
                          const std::optional<CInventoryFacts>& facts) {
    CInventoryFacts& known = m_facts[strAddress];
    // The previous time is set aside because the new facts replace the whole record.
    const std::optional<CInventoryClock::time_point> lastSeen = known.m_lastSeen;
    // What an access point said before is no fact once it stopped answering.
    known = facts.value_or(CInventoryFacts{});
    // For example, an access point seen by a search at 10:00 whose read got no answer has empty
    // facts but is still last seen at 10:00. A read that answered at 10:05 keeps 10:05.
    if (lastSeen && (!known.m_lastSeen || *known.m_lastSeen < *lastSeen))
        known.m_lastSeen = lastSeen;
}

CInventoryFacts CInventoryBook::Facts(const std::string& strAddress) const {
    // find rather than operator[], so asking about an unknown address adds nothing to the book.
    const auto it = m_facts.find(strAddress);
    return it == m_facts.end() ? CInventoryFacts{} : it->second;
}

} // namespace orvan
