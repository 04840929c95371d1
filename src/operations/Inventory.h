// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/NetworkSettings.h"
#include "common/Timings.h"
#include "domain/WepMode.h"

// What the list shows of each access point beyond what a search tells: its SSID, channel,
// WEP security and MAC filter, read with the read community alone (no password, no secret,
// no write), and when it last answered.

namespace orvan {

class CSession;

using CInventoryClock = std::chrono::system_clock;

// Each fact is empty when it could not be read (old firmware lacks the MAC filter; the
// filter's entries are read only through writes, which the read community may not make).
struct CInventoryFacts {
    std::optional<std::string> m_strSsid; // device text, Latin-1
    std::optional<int> m_nChannel;
    EWepMode m_eWepMode = EWepMode::Unknown; // Unknown too when not read
    std::optional<bool> m_bMacFilterOn;
    // The last answer from the access point: a search's or this read's.
    std::optional<CInventoryClock::time_point> m_lastSeen;
};

// Reads the facts of the access point at strAddress through the session's manager with the
// settings' read community; the session opens nothing. Nothing when it did not answer (or
// refused the read community). fnCancelled is asked between requests, and ends a wait.
std::optional<CInventoryFacts> ReadInventoryFacts(CSession& session, const std::string& strAddress,
                                                  const std::function<bool()>& fnCancelled = {});

// Access points read at once: enough to fill a list quickly, few enough for a small LAN.
inline constexpr int INVENTORY_JOBS = 4;

struct CInventoryRun {
    CNetworkSettings m_settings;
    CTimings m_timings;
    std::string m_strMibPath;
    int m_nJobs = INVENTORY_JOBS;
};

// Reads every address, at most run.m_nJobs at once, each job with a session (and socket)
// of its own. fnStarted (when given) and fnEnded are called on the job's thread as each
// address starts and ends; an address left when bCancel is set is never started and gets
// no call. Returns once every job ended: a cancel ends the waits under way at once.
using FnInventoryStarted = std::function<void(std::size_t nIndex)>;
using FnInventoryEnded =
    std::function<void(std::size_t nIndex, const std::optional<CInventoryFacts>& facts)>;
void RunInventory(const CInventoryRun& run, const std::vector<std::string>& addresses,
                  const std::atomic<bool>& bCancel, const FnInventoryEnded& fnEnded,
                  const FnInventoryStarted& fnStarted = {});

// The list's facts by address, and what "last seen" means: the time of the last answer,
// whether to a search or to an inventory read.
class CInventoryBook {
public:
    // The access point answered a search at that time.
    void Answered(const std::string& strAddress, CInventoryClock::time_point when);
    // An inventory read ended: its facts replace what was known; an access point that did
    // not answer has no facts to show, but was still seen when it last answered.
    void Read(const std::string& strAddress, const std::optional<CInventoryFacts>& facts);
    // Nothing known: an empty record.
    CInventoryFacts Facts(const std::string& strAddress) const;
    void Clear() { m_facts.clear(); }

private:
    std::map<std::string, CInventoryFacts> m_facts;
};

} // namespace orvan
