// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Front ends reach access points through src/operations only.
#ifdef ORVANAP_FRONT_END
#error "front ends call src/operations, not the manager's requests"
#endif

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/FirmwareVersion.h"
#include "common/FrontEnd.h"
#include "common/NetworkSettings.h"
#include "common/Timings.h"
#include "snmp/ApTypes.h"
#include "snmp/SnmpComponent.h"

// CSnmpManager: the one object through which the program talks to access points.
// Every operation is synchronous: it builds a message, names the member that will
// read the answer (its continuation) and sends; the continuation runs inside Send.

namespace orvan {

// Outcome codes in m_nLastError.
inline constexpr int SNMP_RESULT_OK = 0;
inline constexpr int SNMP_RESULT_TIMEOUT = 10060;
inline constexpr int SNMP_RESULT_REFUSED = 10013;
inline constexpr int SNMP_RESULT_UNACCEPTABLE = 11100;
// The user ended the wait: neither a time-out nor retried.
inline constexpr int SNMP_RESULT_CANCELLED = SNMP_ERROR_CANCELLED;

// What the write-access check writes when the access point's preamble type could not be
// read: the value the check wrote before it read the value first.
inline constexpr int PREAMBLE_TYPE_UNREAD = 2;

// Manager states in m_nState.
inline constexpr int SNMP_STATE_NO_COMPONENT = -1;
inline constexpr int SNMP_STATE_IDLE = 0;
inline constexpr int SNMP_STATE_CONNECTED = 2;
inline constexpr int SNMP_STATE_DISCOVERING = 3;

// Holds the manager control and hears its events.
class CSnmpControl : public ISnmpControlEvents {
public:
    CSnmpControl();
    ~CSnmpControl() override;
    void Disconnect();
    void OnError(int nNumber, const std::string& strIgnored) override = 0;
    void OnResponse() override = 0;

protected:
    std::unique_ptr<CSnmpManagerControl> m_pControl;
};

// Holds the MIB object.
class CMibControl {
public:
    CMibControl();
    virtual ~CMibControl();
    void Disconnect();

protected:
    std::unique_ptr<CSnmpMib> m_pMib;
};

// CFirmwareVersion, ParseFirmwareVersion and ExtractVersion, the firmware version rules,
// are common/FirmwareVersion's.

class CSnmpManager : public CSnmpControl, public CMibControl {
public:
    CSnmpManager(IFrontEnd& frontEnd, const CNetworkSettings& settings = {},
                 const CTimings& timings = DefaultTimings(), const std::string& strMibPath = {});
    ~CSnmpManager() override;
    CSnmpManager(const CSnmpManager&) = delete;
    CSnmpManager& operator=(const CSnmpManager&) = delete;

    // Every request returns what it read, or false / nothing on failure with the outcome
    // code in GetLastError(); inputs are arguments.

    // Opening an access point: sysDescr and the channel with the community.
    bool ConnectToAgent(const std::string& strAddress, const std::string& strCommunity);

    // What ProbeAndConnect heard of each of its two requests: SNMP_RESULT_OK (answered
    // without error), SNMP_RESULT_REFUSED (authorizationError), SNMP_RESULT_UNACCEPTABLE
    // (another error status, or an answer without the description) or SNMP_RESULT_TIMEOUT
    // (no answer).
    struct CProbeAndConnect {
        int nProbeResult = SNMP_RESULT_TIMEOUT;
        // The description the probe's answer carried.
        std::string strProbeSysDescr;
        int nConnectResult = SNMP_RESULT_TIMEOUT;
        // The probe's answer ended the attempts before the password's answer was needed.
        bool bProbeSettled = false;
    };
    // Whether the probe's answer (the access point's description) settles the open without
    // the password's answer.
    using FnProbeSettles = std::function<bool(const std::string& strSysDescr)>;
    // Opening with a password known beforehand: the probe with the read community and the
    // connect with the password go out in the same attempts, each its own request, so that
    // a silent address costs one round of attempts. The attempts end when the password
    // opens the access point, when the probe's answer settles it (fnProbeSettles, or an
    // error status other than authorizationError), or when both were answered; an
    // answered request is not sent again. True when the password opened it (as
    // ConnectToAgent would have); GetLastError holds the connect's result, or the run's own
    // (cancelled, component failure).
    bool ProbeAndConnect(const std::string& strAddress, const std::string& strProbeCommunity,
                         const std::string& strPassword, const FnProbeSettles& fnProbeSettles,
                         CProbeAndConnect& result);
    // Whether the community may write: a set of operPreambleType is not refused. The set
    // writes back the value a get just read (PREAMBLE_TYPE_UNREAD when the get was answered
    // without one); an unanswered get ends the check with nothing written.
    bool CheckWriteAccess();
    bool SetPassword(const std::string& strNewPassword);
    // Wipes the community and closes the connection; false while a request runs.
    bool ForgetCommunity();

    // Finding access points: new answers to one broadcast are appended to entries (at
    // most nMaxEntries, each address once), and each is handed to fnFound as it comes.
    // The broadcast waits nTimeoutMs for answers (0: the discovery time-out of the timings).
    using FnFound = std::function<void(const CAPEntry& entry)>;
    bool DiscoverAccessPoints(std::vector<CAPEntry>& entries, int nTimeoutMs = 0,
                              const FnFound& fnFound = {},
                              std::size_t nMaxEntries = MAX_AP_ENTRIES);
    // Whether an access point that entries did not hold answered the last broadcast when
    // they were full: the caller's limit left it out.
    bool DiscoveryLimitMet() const { return m_bDiscoveryLimitMet; }

    // Settings.
    std::optional<CAPConfig> GetConfigurationValues();
    bool SetConfiguration(const CAPConfig& config);
    // Without bKeys the keys are not asked for (they stay empty): for what shows no key.
    std::optional<CPrivacySettings> GetPrivacySettings(bool bKeys = true);
    bool SetPrivacySettings(const CPrivacySettings& privacy);

    // Device actions.
    bool ResetAccessPoint();
    bool LoadDefaults();

    // MAC access control: the switch (SNMP_TRUE or SNMP_FALSE), and one block exchange,
    // whose command (MAC_BLOCK_WRITE or MAC_BLOCK_READ) is the block's first word: the
    // answer of a read, the echo of a write.
    std::optional<int> GetMacTableEnable();
    bool SetMacTableEnable(int nEnable);
    std::optional<CMacBlock> SendMacBlock(const CMacBlock& block);

    void OnError(int nNumber, const std::string& strIgnored) override;
    void OnResponse() override;

    // Read-only views for front ends and tests.
    int GetState() const { return m_nState; }
    int GetLastError() const { return m_nLastError; }
    // What was noticed since the last call, oldest first (at most the last 32); the list is
    // emptied.
    std::vector<CDiagnostic> TakeDiagnostics();
    bool IsBusy() const { return m_bBusy; }
    const std::string& GetAgent() const { return m_strAgent; }
    const std::string& GetCommunity() const { return m_strCommunity; }
    const std::string& GetSysDescr() const { return m_strSysDescr; }
    bool IsOldFirmware() const { return m_bOldFirmware; }
    bool IsNoSsidBroadcast() const { return m_bNoSsidBroadcast; }
    long GetNextRequestId() const { return m_nRequestId; }
    const CNetworkSettings& Settings() const { return m_settings; }
    const CTimings& Timings() const { return m_timings; }
    IFrontEnd& FrontEnd() { return m_frontEnd; }
    CSnmpManagerControl* Control() { return m_pControl.get(); }

private:
    // Fuzz targets and tests feed answers straight to the continuations through it.
    friend class CSnmpManagerProbe;
    using Continuation = void (CSnmpManager::*)();

    // Request building.
    // The object's OID with instance 0, in numbers; looked up in the MIB once per name.
    const std::vector<uint32_t>& NameOid(std::string_view strName) const;
    // A set request's variable: the object's OID, its type (SNMP_VAR_*) and its value as
    // text (integers in decimal, addresses dotted, octet strings as their bytes).
    CSnmpVariable MakeSetVariable(const std::string& strName, int nType,
                                  const std::string& strValue) const;
    void AddGetVariable(std::string_view strName);
    void AddSetVariableInt(const std::string& strOid, int nValue);
    void AddSetVariableText(const std::string& strOid, const std::string& strText);
    void AddSetVariableIp(const std::string& strOid, const std::string& strAddress);
    void AddSetVariableOctets(const std::string& strOid, const std::string& strHex);

    // The request run: guard passed by the caller; fnAttempt sends the attempt's requests.
    // Time-outs are tried again; a cancelled wait ends the run at once.
    template <typename Fn> bool RunRequest(Fn fnAttempt);
    // One request of an attempt. fnVariables adds the variables. A request of an attempt
    // that the user cancelled before is not sent.
    template <typename Fn>
    void SendRequest(const std::string& strHost, const std::string& strCommunity, int nType,
                     Fn fnVariables, Continuation pfnContinuation, bool bClearLastError = true);
    // Marks the manager connected to m_strAgent with strCommunity, after a connect's answer.
    void SetConnected(const std::string& strCommunity);
    bool GuardConnected() const;
    bool GuardIdle() const;
    void ShowComponentFailure(const CSnmpException& e);
    // A component failure while a request was made or sent: shown unless it is the
    // time-out, and never left reading as success.
    void HandleRequestFailure(const CSnmpException& e);
    // Tells the front end what was noticed (it words it) and keeps it for the outcome of
    // the operation under way.
    void Notice(EDiagnostic eKind, const std::string& strDetail = {});

    // Reading an answer inside a continuation.
    const CSnmpMessage& Response();
    std::string VarText(int nIndex);
    unsigned long VarNumber(int nIndex);
    std::vector<uint8_t> VarBytes(int nIndex);

    // The frame of the configuration reads' continuations: fnRead takes the answer's
    // variables; one it cannot read shows "Unexpected Error on " + pszContinuation and
    // fails the read, as does a nonzero error status.
    template <typename Fn> void ReadConfigurationAnswer(const char* pszContinuation, Fn fnRead);

    // Continuations.
    void OnConnectResponse();
    void OnProbeAndConnectResponse();
    void OnDiscoveryResponse();
    void GetConfiguration1Values();
    void GetConfiguration2Values();
    void GetConfiguration3Values();
    void ValidateConfigurationSetValues();
    void GetPrivacySettingsValues();
    void ValidatePrivacySetValues();
    void ValidateResetAPValue();
    void GetPreambleValue();
    void ValidatePreambleSetValue();
    void ValidateAuthorizedSetValue();
    void GetAuthorizationTableEnableValues();
    void ValidateAuthorizedTableEnableValues();
    void ValidateAuthorizedMacBlockSetValues();
    void GetAuthorizedMacBlockValues();

    // The runner of the switch write and the block exchanges: two attempts, then message passes.
    template <typename Fn> bool RunMacExchange(Fn fnRequest);
    void SendMacRequest(int nTimeoutMs, const CSnmpVariable& variable,
                        Continuation pfnContinuation);

    // The switch and the block of the exchange under way, and whether it was confirmed.
    int m_nMacTableEnable = SNMP_FALSE;
    CMacBlock m_macBlock{};
    int m_nCheckResult = 0;
    // The preamble type the write-access check read, to write it back unchanged.
    std::optional<int> m_onPreambleType;

    IFrontEnd& m_frontEnd;
    CNetworkSettings m_settings;
    CTimings m_timings;

    bool m_bNoSsidBroadcast = true;
    int m_nState = SNMP_STATE_NO_COMPONENT;
    std::string m_strCommunity;
    std::string m_strAgent;
    std::string m_strSysDescr;
    long m_nRequestId = 0;
    std::string m_strNewCommunity;
    bool m_bOldFirmware = true;
    bool m_bBusy = false;
    int m_nRetry = 0;
    CPrivacySettings* m_pPrivacy = nullptr;
    bool m_bPrivacyKeys = true;
    const CPrivacySettings* m_pPrivacyOut = nullptr;
    CAPConfig* m_pConfig = nullptr;
    const CAPConfig* m_pConfigOut = nullptr;
    std::vector<CAPEntry>* m_pEntries = nullptr;
    const FnFound* m_pfnFound = nullptr;
    std::size_t m_nMaxEntries = MAX_AP_ENTRIES;
    bool m_bDiscoveryLimitMet = false;
    Continuation m_pfnContinuation = nullptr;
    // The request run's attempts: the IDs each request of an attempt (by its place in the
    // attempt) went out with so far, and the place of the next one.
    std::vector<std::vector<long>> m_attemptIds;
    std::size_t m_nRequestOfAttempt = 0;
    // IDs besides the last one sent whose answers the continuation takes: the earlier
    // attempts of the request out now (and, opening with a password, the probe's).
    std::vector<long> m_acceptedIds;
    // ProbeAndConnect under way: its result, the probe's IDs and what settles it.
    CProbeAndConnect* m_pProbeAndConnect = nullptr;
    std::vector<long> m_probeIds;
    const FnProbeSettles* m_pfnProbeSettles = nullptr;
    int m_nLastError = 0;
    std::vector<CDiagnostic> m_diagnostics;
    // Transparent: a name in a literal is looked up without making a string of it.
    mutable std::map<std::string, std::vector<uint32_t>, std::less<>> m_oidCache;
};

} // namespace orvan
