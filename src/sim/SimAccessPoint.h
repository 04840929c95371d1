// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/MacAddress.h"
#include "snmp/SnmpCodec.h"

// One simulated access point: its settings, its SNMP agent logic and its restarts.
// No sockets here; the server feeds it requests and sends what it answers.

namespace orvan::sim {

using Clock = std::chrono::steady_clock;
using orvan::CMacAddress;

inline constexpr int MAX_SIM_MAC_ENTRIES = MAX_MAC_TABLE_ENTRIES;

struct CSimApConfig {
    std::string strAddress; // where it answers
    std::string strFirmware = "2.0";
    std::string strPassword = "vindle";
    std::string strManufacturerPassword = "vindle";
    std::string strName;
    CMacAddress mac{0x00, 0x90, 0xD1, 0x00, 0x00, 0x02};
    int nDomain = 0x10;
    int nChannel = 1;
    std::string strSsid = "orvan";
    std::string strIpAddress;
    std::string strIpMask = "255.0.0.0";
    std::string strGateway = "127.0.0.1";
    int nDhcp = 2;
    int nRtsThreshold = 2346;
    int nSsidBroadcast = 1;
    int nPreamble = 1;
    int nAssociatedStations = 0;
    int nWepMode = 2;
    int nDefaultKeyId = 1;
    std::array<std::vector<uint8_t>, 4> keys{std::vector<uint8_t>(5, 0), std::vector<uint8_t>(5, 0),
                                             std::vector<uint8_t>(5, 0),
                                             std::vector<uint8_t>(5, 0)};
    int nMacEnable = 2;
    std::vector<CMacAddress> macTable;
    // What the agent does with communities, as real agents differ: whether "public" reads,
    // and whether a community it does not know is answered (authorizationError) or dropped.
    bool bPublicReads = true;
    bool bDropUnknownCommunity = false;
    // Objects whose sets are answered as taken but not stored, as by a faulty firmware.
    std::set<std::string> ignoredWrites;
};

// Whether strName is one of the objects the access points have, by its exact name.
bool IsSimObjectName(const std::string& strName);

// Parses "ADDR[,firmware=VER][,password=TEXT][,name=TEXT][,mac=..][,domain=CODE][,channel=N]
// [,ssid=TEXT][,ignore=OBJECT]..." (ignore repeatable).
// ADDR is in 127.0.0.0/8, or with bLabAddress (the lab, in a network namespace of its own)
// also in the documentation and benchmark ranges (RFC 5737, RFC 2544).
bool ParseApSpec(const std::string& strSpec, CSimApConfig& config, std::string& strError,
                 bool bLabAddress = false);
// The three access points the simulator runs when none is given.
std::vector<CSimApConfig> DefaultAccessPoints();
// N access points from 127.0.0.2 on.
std::vector<CSimApConfig> GeneratedAccessPoints(int nCount);

// Object names and their OIDs (with the .0 instance), resolved through the MIB.
class CSimCatalogue {
public:
    bool Load(const std::string& strMibPath, std::string& strError);
    // The name of an instance OID, or empty.
    std::string NameOf(const std::vector<uint32_t>& oid) const;
    std::vector<uint32_t> OidOf(const std::string& strName) const;
    // The instance OIDs after oid, in OID order (what a get-next walks through).
    std::vector<std::pair<std::vector<uint32_t>, std::string>>
    After(const std::vector<uint32_t>& oid) const;

private:
    std::map<std::vector<uint32_t>, std::string> m_names;
    std::map<std::string, std::vector<uint32_t>> m_oids;
};

// What an answered request asks of the server afterwards.
struct CSimEffects {
    bool bRestart = false;
    // Indexes of a set's variables that were answered as taken but not stored.
    std::vector<std::size_t> ignoredVars;
};

class CSimAccessPoint {
public:
    CSimAccessPoint(const CSimApConfig& config, const CSimCatalogue& catalogue);

    // The answer to one request, or nothing (restarting, or not a request).
    std::optional<CSnmpPdu> HandleRequest(const CSnmpPdu& request, CSimEffects& effects);

    // Starts a restart: silent until then, then answering at the stored address.
    void Restart(Clock::time_point until);
    bool IsSilent(Clock::time_point now) const { return now < m_silentUntil; }
    // Where the access point should answer now: its stored address once that is on loopback.
    std::string WantedAddress() const;

    // Takes a new firmware version (after an upgrade); the restart that follows stores
    // what was written before, as a restart request does.
    void SetFirmware(const std::string& strVersion) {
        m_config.strFirmware = strVersion;
        m_committed = m_config;
    }

    // Settings, privacy settings and the MAC access control are written to working memory
    // and stored by the restart request that every write ends with (sysReset, sysUpload),
    // by the factory defaults and by a new firmware. A restart nobody asked for (a crash, a
    // power cut) with bForget drops what was written since; without it the access point
    // comes back with everything it held. The password is stored as soon as it is set: the
    // access point answers the new one from the next request on.
    void RestartUnplanned(Clock::time_point until, bool bForget);

    const CSimApConfig& Config() const { return m_config; }
    std::string SysDescr() const;
    bool IsNewFirmware() const;

private:
    // The answer of a get or a get-next: each variable's value, or, for a get-next past the
    // last object, noSuchName at its index.
    void AnswerRead(const CSnmpPdu& request, bool bOwner, CSnmpPdu& response) const;
    bool HasObject(const std::string& strName) const;
    bool GetValue(const std::string& strName, CSnmpVarBind& var) const;
    // 0 when the value can be stored, else the SNMP error status.
    long CheckSet(const std::string& strName, const CSnmpVarBind& var) const;
    void ApplySet(const std::string& strName, CSnmpVarBind& var, CSimEffects& effects);
    // Whether this write is one the access point answers as taken but does not store.
    bool IgnoresWrite(const std::string& strName, const CSnmpVarBind& var) const;

    CSimApConfig m_factory;
    CSimApConfig m_config;
    CSimApConfig m_committed; // what a restart request stored last
    const CSimCatalogue& m_catalogue;
    Clock::time_point m_silentUntil{};
    std::string m_strPendingPassword;
};

} // namespace orvan::sim
