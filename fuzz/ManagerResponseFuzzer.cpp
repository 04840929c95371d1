// SPDX-License-Identifier: GPL-3.0-or-later
// Every continuation of the SNMP manager fed an arbitrary response: any number of
// variables of any type and length, any error status, a matching request identifier or
// not. The manager is the real one, built once with the MIB beside the program; the
// probe puts it in the state the request run would leave it in and delivers the response.

#include "FuzzFormats.h"

#include "common/FrontEnd.h"
#include "snmp/SnmpComponent.h"
#include "snmp/SnmpManager.h"

#include <array>
#include <string>

namespace orvan {

class CSnmpManagerProbe {
public:
    using Continuation = CSnmpManager::Continuation;

    // In the order of EManagerContinuation (FuzzFormats.h).
    static constexpr Continuation kContinuations[] = {
        &CSnmpManager::OnConnectResponse,
        &CSnmpManager::OnDiscoveryResponse,
        &CSnmpManager::GetConfiguration1Values,
        &CSnmpManager::GetConfiguration2Values,
        &CSnmpManager::GetConfiguration3Values,
        &CSnmpManager::ValidateConfigurationSetValues,
        &CSnmpManager::GetPrivacySettingsValues,
        &CSnmpManager::ValidatePrivacySetValues,
        &CSnmpManager::ValidateResetAPValue,
        &CSnmpManager::ValidatePreambleSetValue,
        &CSnmpManager::ValidateAuthorizedSetValue,
        &CSnmpManager::GetAuthorizationTableEnableValues,
        &CSnmpManager::ValidateAuthorizedTableEnableValues,
        &CSnmpManager::ValidateAuthorizedMacBlockSetValues,
        &CSnmpManager::GetAuthorizedMacBlockValues,
        &CSnmpManager::OnProbeAndConnectResponse,
        &CSnmpManager::GetPreambleValue,
    };
    // Compared with MANAGER_CONTINUATIONS by the static_assert below, so adding a handler here
    // without adding a continuation to the enum (or the reverse) stops the build.
    static constexpr std::size_t kCount = std::size(kContinuations);

    // What the request run leaves behind just before the answer arrives.
    struct CRequest {
        // Prepare indexes kContinuations with this value without a bounds check, so it must be
        // below kCount.
        std::size_t nContinuation = 0;
        bool bOldFirmware = false;
        bool bNoSsidBroadcast = false;
        bool bDiscovery = false;
        // Prepare stores this plus one in the manager and, when bProbe is set, lists this exact
        // value as the probe's identifier.
        long nRequestId = 0; // the identifier the request carried
        int nMacTableEnable = SNMP_TRUE;
        CMacBlock macBlock{};
        std::string strNewCommunity;
        std::string strAgent;
        std::string strRemoteHost; // the answer's source
        // These three point at objects owned by the caller; they must outlive Deliver, and Finish
        // nulls the copies in the manager so it keeps no pointer into a finished run's stack.
        CAPConfig* pConfig = nullptr;
        CPrivacySettings* pPrivacy = nullptr;
        std::vector<CAPEntry>* pEntries = nullptr;
        // The probe and the connect sent together: what they heard, whether the answer is
        // the probe's, and what settles it.
        CSnmpManager::CProbeAndConnect* pProbeAndConnect = nullptr;
        // When set, nRequestId is recorded as the probe's identifier, so the response counts as
        // the probe's answer rather than the connect's.
        bool bProbe = false;
        const CSnmpManager::FnProbeSettles* pfnProbeSettles = nullptr;
    };

    // The manager is one static object reused for every input, so each field a continuation reads
    // is written here, including the cleared result, preamble and description, so that nothing one
    // input left behind is seen by the next.
    static void Prepare(CSnmpManager& manager, const CRequest& request) {
        manager.m_nState = request.bDiscovery ? SNMP_STATE_DISCOVERING : SNMP_STATE_CONNECTED;
        manager.m_bOldFirmware = request.bOldFirmware;
        manager.m_bNoSsidBroadcast = request.bNoSsidBroadcast;
        manager.m_nMacTableEnable = request.nMacTableEnable;
        manager.m_macBlock = request.macBlock;
        manager.m_nCheckResult = 0;
        manager.m_onPreambleType.reset();
        manager.m_strNewCommunity = request.strNewCommunity;
        manager.m_strAgent = request.strAgent;
        manager.m_strSysDescr.clear();
        manager.m_strCommunity = "vindle";
        manager.m_pConfig = request.pConfig;
        manager.m_pPrivacy = request.pPrivacy;
        manager.m_pEntries = request.pEntries;
        manager.m_nRequestId = request.nRequestId + 1;
        manager.m_pProbeAndConnect = request.pProbeAndConnect;
        manager.m_pfnProbeSettles = request.pfnProbeSettles;
        // Cleared before the optional push, so at most one probe identifier is ever listed.
        manager.m_probeIds.clear();
        if (request.bProbe)
            manager.m_probeIds.push_back(request.nRequestId);
        // The handler OnResponse will hand the delivered answer to.
        manager.m_pfnContinuation = kContinuations[request.nContinuation];
        manager.m_nLastError = SNMP_RESULT_OK;
        manager.m_bBusy = true;
        // Sets where the answer appears to come from; the connect and discovery checks compare the
        // stored agent and new entries with this address.
        manager.m_pControl->SetRemoteHost(request.strRemoteHost);
    }

    // Loads the PDU into the control's message and runs the response handler; a CSnmpException
    // from the continuation passes straight out to the caller.
    static void Deliver(CSnmpManager& manager, const CSnmpPdu& response) {
        manager.m_pControl->Message().FromPdu(response);
        manager.OnResponse();
    }

    // Puts the manager back to idle with no request in flight, which the state check at the start
    // of the next input requires; it is reached even after an exception, because the caller
    // catches it first.
    static void Finish(CSnmpManager& manager) {
        manager.m_bBusy = false;
        manager.m_nState = SNMP_STATE_IDLE;
        manager.m_pConfig = nullptr;
        manager.m_pPrivacy = nullptr;
        manager.m_pEntries = nullptr;
        manager.m_pfnContinuation = nullptr;
        manager.m_pProbeAndConnect = nullptr;
        manager.m_pfnProbeSettles = nullptr;
        manager.m_probeIds.clear();
    }

    static int LastError(const CSnmpManager& manager) { return manager.m_nLastError; }
    static int CheckResult(const CSnmpManager& manager) { return manager.m_nCheckResult; }
    static const CMacBlock& Block(const CSnmpManager& manager) { return manager.m_macBlock; }
    static int MacTableEnable(const CSnmpManager& manager) { return manager.m_nMacTableEnable; }
    static std::optional<int> PreambleType(const CSnmpManager& manager) {
        return manager.m_onPreambleType;
    }
    static const std::string& Agent(const CSnmpManager& manager) { return manager.m_strAgent; }
    static const std::string& SysDescr(const CSnmpManager& manager) {
        return manager.m_strSysDescr;
    }
};

} // namespace orvan

using namespace orvan;
using namespace orvan::fuzz;

namespace {

using Probe = CSnmpManagerProbe;
static_assert(Probe::kCount == MANAGER_CONTINUATIONS);

// Function-local statics are built on the first call only, so the front end and manager, with
// their loading, are created once per process and shared by all inputs.
CSnmpManager& Manager() {
    static CSilentFrontEnd frontEnd;
    static CSnmpManager manager(frontEnd);
    return manager;
}

// Field-by-field equality of two configurations, used to prove that an answer to another request
// wrote nothing into the configuration.
bool SameConfig(const CAPConfig& a, const CAPConfig& b) {
    return a.m_nChannel == b.m_nChannel && a.m_strEssid == b.m_strEssid &&
           a.m_strMacAddress == b.m_strMacAddress && a.m_strApName == b.m_strApName &&
           a.m_nRegDomain == b.m_nRegDomain && a.m_nAssociatedStations == b.m_nAssociatedStations &&
           a.m_eWepMode == b.m_eWepMode && a.m_bDhcp == b.m_bDhcp &&
           a.m_strIpAddress == b.m_strIpAddress && a.m_strIpMask == b.m_strIpMask &&
           a.m_strGateway == b.m_strGateway && a.m_nRtsThreshold == b.m_nRtsThreshold &&
           a.m_bSsidBroadcast == b.m_bSsidBroadcast;
}

// Renders a variable through the manager's own variable type, so the comparison is with the text
// the manager would have stored, not with the raw bytes.
std::string TextOf(const CSnmpVarBind& var) {
    return CSnmpVariable::FromVarBind(var).GetValueText();
}

// The three ASN types whose value is carried in the bytes vector, which the MAC block checks read.
bool IsOctets(const CSnmpVarBind& var) {
    return var.nType == ASN_TYPE_OCTET_STRING || var.nType == ASN_TYPE_OPAQUE ||
           var.nType == ASN_TYPE_IPADDRESS;
}

std::string LoopbackAddress(int nLast) {
    return "127.0.0." + std::to_string(nLast);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    CSnmpManager& manager = Manager();
    // Also catches a previous input that left the manager in a state other than idle.
    FUZZ_CHECK(manager.GetState() == SNMP_STATE_IDLE); // the MIB beside the program was loaded

    CFuzzInput input(pData, nSize);
    const CManagerCase c = ReadManagerCase(input);
    const CSnmpPdu& response = c.response;

    CAPConfig config;
    // Copied before the handler runs, as the baseline for the unchanged-configuration check.
    const CAPConfig configBefore = config;
    CPrivacySettings privacy;
    std::vector<CAPEntry> entries(static_cast<std::size_t>(c.nEntries));
    for (int i = 0; i < c.nEntries; ++i)
        entries[static_cast<std::size_t>(i)].m_strIpAddress = LoopbackAddress(i * 2);

    Probe::CRequest request;
    request.nContinuation = c.nContinuation;
    request.bOldFirmware = c.bOldFirmware;
    request.bNoSsidBroadcast = c.bNoSsidBroadcast;
    // Discovery is the only continuation prepared in the discovering state; every other one starts
    // connected.
    request.bDiscovery = c.nContinuation == MC_DISCOVERY;
    request.nRequestId = c.nRequestId;
    request.nMacTableEnable = c.nMacTableEnable;
    request.macBlock = c.macBlock;
    request.strNewCommunity = c.strNewCommunity;
    // Fixed so the checks can tell whether a handler adopted the answer's source as the agent;
    // when the remote host number is 2 the two addresses coincide.
    request.strAgent = "127.0.0.2";
    request.strRemoteHost = LoopbackAddress(c.nRemoteHost);
    request.pConfig = &config;
    request.pPrivacy = &privacy;
    request.pEntries = &entries;
    // The checks below read an untouched one as two timeouts and unsettled.
    CSnmpManager::CProbeAndConnect probeAndConnect;
    // Ignores its argument and answers with the case's SSID flag; it captures c by reference,
    // which lives until this function returns.
    const CSnmpManager::FnProbeSettles probeSettles = [&c](const std::string&) {
        return c.bNoSsidBroadcast;
    };
    if (c.nContinuation == MC_PROBE_AND_CONNECT) {
        request.pProbeAndConnect = &probeAndConnect;
        // With old firmware the answer belongs to the probe, otherwise to the connect.
        request.bProbe = c.bOldFirmware;
        request.pfnProbeSettles = &probeSettles;
    }

    Probe::Prepare(manager, request);
    bool bThrew = false;
    try {
        Probe::Deliver(manager, response);
    } catch (const CSnmpException&) {
        // Only the connect continuation leaves a failure to the request run, which
        // reports it; every other one handles its own.
        FUZZ_CHECK(c.nContinuation == MC_CONNECT);
        bThrew = true;
    }
    // Read before Finish clears the manager; the strings are copied because Finish and the next
    // input overwrite the originals.
    const int nLastError = Probe::LastError(manager);
    const int nCheck = Probe::CheckResult(manager);
    const std::string strAgent = Probe::Agent(manager);
    const std::string strSysDescr = Probe::SysDescr(manager);
    const CMacBlock blockAfter = Probe::Block(manager);
    const int nEnableAfter = Probe::MacTableEnable(manager);
    const std::optional<int> onPreamble = Probe::PreambleType(manager);
    Probe::Finish(manager);
    const int nEntries = static_cast<int>(entries.size());

    // The case was built with a response identifier that does not match the request.
    if (c.bOtherRequestId) {
        // An answer to another request changes nothing.
        FUZZ_CHECK(nLastError == SNMP_RESULT_OK && nCheck == 0);
        FUZZ_CHECK(SameConfig(config, configBefore) && nEntries == c.nEntries);
        FUZZ_CHECK(blockAfter == c.macBlock && nEnableAfter == c.nMacTableEnable);
        FUZZ_CHECK(probeAndConnect.nProbeResult == SNMP_RESULT_TIMEOUT &&
                   probeAndConnect.nConnectResult == SNMP_RESULT_TIMEOUT &&
                   !probeAndConnect.bProbeSettled);
        return 0;
    }
    // On a matching answer the last error may take only these three values, whatever the
    // continuation.
    FUZZ_CHECK(nLastError == SNMP_RESULT_OK || nLastError == SNMP_RESULT_REFUSED ||
               nLastError == SNMP_RESULT_UNACCEPTABLE);
    FUZZ_CHECK(nCheck == 0 || nCheck == 1);
    // Only discovery may change the number of entries.
    FUZZ_CHECK(nEntries == c.nEntries || c.nContinuation == MC_DISCOVERY);

    const long nStatus = response.nErrorStatus;
    const bool bHasVar1 = !response.vars.empty();
    switch (c.nContinuation) {
    case MC_CONNECT:
        // A thrown exception rules out the success checks even when the status is no error.
        if (nStatus == SNMP_NO_ERROR && !bThrew) {
            FUZZ_CHECK(nLastError == SNMP_RESULT_OK);
            FUZZ_CHECK(strAgent == request.strRemoteHost);
            FUZZ_CHECK(bHasVar1 && strSysDescr == TextOf(response.vars[0]));
        } else if (nStatus == SNMP_AUTHORIZATION_ERROR) {
            FUZZ_CHECK(nLastError == SNMP_RESULT_REFUSED);
        } else if (nStatus != SNMP_NO_ERROR) {
            // Without an error the connection would count as open with no agent address.
            FUZZ_CHECK(nLastError != SNMP_RESULT_OK);
            FUZZ_CHECK(strAgent == request.strAgent);
        }
        break;
    case MC_DISCOVERY:
        // Discovery adds at most one entry and never grows the list past MAX_AP_ENTRIES.
        FUZZ_CHECK(nEntries >= 0 && nEntries <= MAX_AP_ENTRIES);
        FUZZ_CHECK(nEntries == c.nEntries || nEntries == c.nEntries + 1);
        if (nEntries > c.nEntries) {
            // One new access point: the answer's source, never one already listed.
            FUZZ_CHECK(nStatus == SNMP_NO_ERROR);
            // The new entry is appended after the ones prepared, at index c.nEntries.
            const CAPEntry& added = entries[static_cast<std::size_t>(c.nEntries)];
            FUZZ_CHECK(added.m_strIpAddress == request.strRemoteHost);
            for (int i = 0; i < c.nEntries; ++i)
                FUZZ_CHECK(entries[static_cast<std::size_t>(i)].m_strIpAddress !=
                           request.strRemoteHost);
        }
        break;
    // For both set validations any error status at all makes the result unacceptable.
    case MC_CONFIG_SET:
    case MC_PRIVACY_SET:
        FUZZ_CHECK(nLastError ==
                   (nStatus == SNMP_NO_ERROR ? SNMP_RESULT_OK : SNMP_RESULT_UNACCEPTABLE));
        break;
    // A successful privacy read must leave a first key of length 10 or 26 and a default key
    // identifier from 0 to 4.
    case MC_PRIVACY_GET:
        if (nLastError == SNMP_RESULT_OK) {
            FUZZ_CHECK(nStatus == SNMP_NO_ERROR);
            const std::size_t nKey1 = privacy.m_strKey[0].size();
            FUZZ_CHECK(nKey1 == 10 || nKey1 == 26);
            FUZZ_CHECK(privacy.m_nDefaultKeyId >= 0 && privacy.m_nDefaultKeyId <= 4);
        }
        break;
    case MC_RESET:
        if (nLastError == SNMP_RESULT_OK)
            FUZZ_CHECK(bHasVar1);
        break;
    // Only an authorization failure fails the preamble set; every other status counts as accepted.
    case MC_PREAMBLE:
        FUZZ_CHECK(nLastError ==
                   (nStatus == SNMP_AUTHORIZATION_ERROR ? SNMP_RESULT_REFUSED : SNMP_RESULT_OK));
        break;
    case MC_PASSWORD:
        // Only an exact echo of the new password with no error confirms it.
        FUZZ_CHECK((nLastError == SNMP_RESULT_OK) ==
                   (nStatus == SNMP_NO_ERROR && bHasVar1 &&
                    TextOf(response.vars[0]) == c.strNewCommunity));
        break;
    // A positive check needs an error-free answer carrying at least one variable.
    case MC_MAC_ENABLE_SET:
        if (nCheck == 1)
            FUZZ_CHECK(nStatus == SNMP_NO_ERROR && bHasVar1);
        break;
    // The set validation never changes the stored block; accepting it needs an octet echo that
    // begins with the block sent, and trailing extra bytes are allowed.
    case MC_MAC_BLOCK_SET:
        FUZZ_CHECK(blockAfter == c.macBlock);
        if (nCheck == 1) {
            FUZZ_CHECK(nStatus == SNMP_NO_ERROR && bHasVar1 && IsOctets(response.vars[0]));
            const std::vector<std::uint8_t>& echo = response.vars[0].bytes;
            FUZZ_CHECK(echo.size() >= c.macBlock.size() &&
                       std::equal(c.macBlock.begin(), c.macBlock.end(), echo.begin()));
        }
        break;
    // On success the stored block is the first bytes of the answer; longer answers are cut to the
    // block's size.
    case MC_MAC_BLOCK_GET:
        if (nCheck == 1) {
            FUZZ_CHECK(bHasVar1 && IsOctets(response.vars[0]));
            const std::vector<std::uint8_t>& answer = response.vars[0].bytes;
            FUZZ_CHECK(answer.size() >= blockAfter.size() &&
                       std::equal(blockAfter.begin(), blockAfter.end(), answer.begin()));
        } else {
            // A short or missing block leaves the one sent as it was.
            FUZZ_CHECK(blockAfter == c.macBlock);
        }
        break;
    case MC_PROBE_AND_CONNECT: {
        // What the answer says, for the request it answers only; the other stays unheard.
        const int nExpected = nStatus == SNMP_AUTHORIZATION_ERROR    ? SNMP_RESULT_REFUSED
                              : nStatus == SNMP_NO_ERROR && bHasVar1 ? SNMP_RESULT_OK
                                                                     : SNMP_RESULT_UNACCEPTABLE;
        const int nHeard =
            c.bOldFirmware ? probeAndConnect.nProbeResult : probeAndConnect.nConnectResult;
        const int nUnheard =
            c.bOldFirmware ? probeAndConnect.nConnectResult : probeAndConnect.nProbeResult;
        FUZZ_CHECK(nHeard == nExpected && nUnheard == SNMP_RESULT_TIMEOUT);
        // The probe-and-connect handler reports only through the shared structure and never sets
        // the manager's last error.
        FUZZ_CHECK(nLastError == SNMP_RESULT_OK);
        if (c.bOldFirmware) {
            // The probe is settled by an unacceptable answer, or by an accepted one when the
            // callback returns true.
            FUZZ_CHECK(probeAndConnect.bProbeSettled ==
                       (nExpected == SNMP_RESULT_UNACCEPTABLE ||
                        (nExpected == SNMP_RESULT_OK && c.bNoSsidBroadcast)));
            if (nExpected == SNMP_RESULT_OK)
                FUZZ_CHECK(probeAndConnect.strProbeSysDescr == TextOf(response.vars[0]));
            // A probe answer must not change the agent; only an accepted connect answer adopts its
            // source.
            FUZZ_CHECK(strAgent == request.strAgent);
        } else if (nExpected == SNMP_RESULT_OK) {
            FUZZ_CHECK(strAgent == request.strRemoteHost);
            FUZZ_CHECK(strSysDescr == TextOf(response.vars[0]));
        } else {
            FUZZ_CHECK(strAgent == request.strAgent);
        }
        break;
    }
    case MC_PREAMBLE_GET:
        // Only an integer of an answer without error is written back; the read fails nothing.
        FUZZ_CHECK(nLastError == SNMP_RESULT_OK);
        if (onPreamble)
            FUZZ_CHECK(nStatus == SNMP_NO_ERROR && bHasVar1 &&
                       response.vars[0].nType == ASN_TYPE_INTEGER &&
                       *onPreamble == response.vars[0].nInteger);
        break;
    // Prepare reset the preamble value, so every other continuation must leave it empty.
    default:
        FUZZ_CHECK(!onPreamble);
        break;
    }
    return 0;
}
