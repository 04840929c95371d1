// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/SnmpManager.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>
#include <unistd.h>

#include "common/HexText.h"
#include "common/SecretMemory.h"
#include "common/TextScan.h"
#include "rules/PrivacyRules.h"

namespace orvan {

namespace {

// A component failure that left no outcome code must not read as success.
inline constexpr int SNMP_RESULT_COMPONENT_FAILURE = -1;

} // namespace

// --- component holders -------------------------------------------------------------------

CSnmpControl::CSnmpControl() = default;
// The destructor disconnects the same way the manager's own destructor does; a second call finds
// nothing left to release.
CSnmpControl::~CSnmpControl() {
    Disconnect();
}
void CSnmpControl::Disconnect() {
    // The control stops calling this object's events before it is destroyed, so no event can reach
    // a listener that is being torn down.
    if (m_pControl)
        m_pControl->Advise(nullptr);
    m_pControl.reset();
}

CMibControl::CMibControl() = default;
CMibControl::~CMibControl() {
    Disconnect();
}
void CMibControl::Disconnect() {
    m_pMib.reset();
}

// --- construction ------------------------------------------------------------------------

CSnmpManager::CSnmpManager(IFrontEnd& frontEnd, const CNetworkSettings& settings,
                           const CTimings& timings, const std::string& strMibPath)
    : m_frontEnd(frontEnd), m_settings(settings), m_timings(timings) {
    // A library that fails to start is noticed, but the control is still made and wired, so its
    // settings and accessors stay usable.
    std::string strError;
    const bool bLibrary = StartSnmpLibrary(strError);
    if (!bLibrary)
        Notice(EDiagnostic::LibraryFailed, strError);

    m_pControl = std::make_unique<CSnmpManagerControl>();
    m_pControl->Advise(this);
    // Both callbacks capture this; they stay valid because the control is owned here and released
    // in the destructor.
    m_pControl->SetKeepAlive([this] { m_frontEnd.KeepAlive(); }, m_timings.nKeepAliveIntervalMs);
    m_pControl->SetCancelCheck([this] { return m_frontEnd.IsCancelRequested(); });
    m_pControl->SetBroadcastInterfaces(m_settings.discoveryInterfaces);

    // Without the library no MIB is made and m_nState keeps its initial SNMP_STATE_NO_COMPONENT,
    // so every guard refuses requests.
    if (!bLibrary) {
        Notice(EDiagnostic::MibFailed);
        return;
    }
    m_pMib = std::make_unique<CSnmpMib>();

    // The state reads idle only while loading and opening go through; any failure below sets it
    // back to SNMP_STATE_NO_COMPONENT.
    m_nState = SNMP_STATE_IDLE;
    try {
        // An empty path falls back to FindMibFile; when that finds nothing either, LoadMib's
        // failure names every place tried.
        m_pMib->LoadMib(strMibPath.empty() ? FindMibFile() : strMibPath);
        m_pControl->SetTimeout(m_timings.nRequestTimeoutStepMs);
        m_pControl->Open();
    } catch (const CSnmpException& e) {
        ShowComponentFailure(e);
        m_nState = SNMP_STATE_NO_COMPONENT;
    }
}

CSnmpManager::~CSnmpManager() {
    // Both bases declare Disconnect, so each call is qualified; the control is dropped first so
    // that it stops delivering events.
    CSnmpControl::Disconnect();
    CMibControl::Disconnect();
}

// --- helpers -----------------------------------------------------------------------------

void CSnmpManager::ShowComponentFailure(const CSnmpException& e) {
    Notice(EDiagnostic::ComponentFailure, e.Source() + e.Description());
}

void CSnmpManager::HandleRequestFailure(const CSnmpException& e) {
    // A time-out is already reported through OnError and is not shown again. With m_nLastError
    // still 0 it becomes -1; 10060 or 10004 is kept unchanged.
    if (m_nLastError != SNMP_RESULT_TIMEOUT)
        ShowComponentFailure(e);
    if (m_nLastError == SNMP_RESULT_OK)
        m_nLastError = SNMP_RESULT_COMPONENT_FAILURE;
}

void CSnmpManager::Notice(EDiagnostic eKind, const std::string& strDetail) {
    // A session that runs no operation for long (discovery only) keeps the newest.
    constexpr std::size_t MAX_KEPT = 32;
    // Once 32 are kept, the oldest is dropped before the new one is added; the front end is told
    // about each one regardless.
    if (m_diagnostics.size() >= MAX_KEPT)
        m_diagnostics.erase(m_diagnostics.begin());
    m_diagnostics.push_back({eKind, strDetail});
    m_frontEnd.Noticed({eKind, strDetail});
}

std::vector<CDiagnostic> CSnmpManager::TakeDiagnostics() {
    std::vector<CDiagnostic> taken;
    // Swapping hands the list over oldest first and leaves the kept list empty.
    taken.swap(m_diagnostics);
    return taken;
}

const std::vector<uint32_t>& CSnmpManager::NameOid(std::string_view strName) const {
    if (!m_pMib)
        throw CSnmpException("SNMP MIB: ", "No MIB object.");
    // The MIB does not change while we run: each name is looked up once and kept in numbers.
    auto it = m_oidCache.find(strName);
    // The transparent comparator lets the string_view be looked up without making a string; only a
    // miss builds the key.
    if (it == m_oidCache.end()) {
        std::vector<uint32_t> oid;
        const std::string strKey(strName);
        // Instance 0 is appended to the dotted text: a name resolving to 1.3.6.1.2.1.1.1 is kept
        // as 1.3.6.1.2.1.1.1.0.
        if (!ParseOid(m_pMib->NameToOid(strKey) + ".0", oid))
            throw CSnmpException("SNMP MIB: ", "Unknown object name \"" + strKey + "\".");
        it = m_oidCache.emplace(strKey, std::move(oid)).first;
    }
    // The returned reference stays valid, because inserting later names into a std::map does not
    // move existing entries.
    return it->second;
}

void CSnmpManager::AddGetVariable(std::string_view strName) {
    // A variable that cannot be made is left out; the request still goes.
    try {
        CSnmpVariable variable;
        variable.SetNumericOid(NameOid(strName));
        m_pControl->Message().Variables().Add(std::move(variable));
    } catch (const CSnmpException& e) {
        ShowComponentFailure(e);
    }
}

CSnmpVariable CSnmpManager::MakeSetVariable(const std::string& strName, int nType,
                                            const std::string& strValue) const {
    CSnmpVariable variable;
    variable.SetNumericOid(NameOid(strName));
    variable.SetType(nType);
    variable.SetValueText(strValue);
    return variable;
}

void CSnmpManager::AddSetVariableInt(const std::string& strName, int nValue) {
    m_pControl->Message().Variables().Add(
        MakeSetVariable(strName, SNMP_VAR_INTEGER, std::to_string(nValue)));
}

void CSnmpManager::AddSetVariableText(const std::string& strName, const std::string& strText) {
    m_pControl->Message().Variables().Add(MakeSetVariable(strName, SNMP_VAR_OCTETS, strText));
}

void CSnmpManager::AddSetVariableIp(const std::string& strName, const std::string& strAddress) {
    m_pControl->Message().Variables().Add(MakeSetVariable(strName, SNMP_VAR_IPADDRESS, strAddress));
}

void CSnmpManager::AddSetVariableOctets(const std::string& strName, const std::string& strHex) {
    constexpr std::size_t MAX_OCTETS = 2048;
    // Two digits a byte; an odd last digit is dropped.
    std::string strBytes;
    // The loop stops at 2048 bytes. For example, "0A1" gives the single byte 0x0A, and 4100 digits
    // give 2048 bytes.
    for (std::size_t i = 0; i + 1 < strHex.size() && strBytes.size() < MAX_OCTETS; i += 2) {
        const std::optional<uint8_t> byte = ParseHexPair(strHex[i], strHex[i + 1]);
        // A bad pair throws before anything is added to the message.
        if (!byte)
            throw CSnmpException("SNMP variable: ", "A key or block value is not hexadecimal.");
        strBytes += static_cast<char>(*byte);
    }
    m_pControl->Message().Variables().Add(MakeSetVariable(strName, SNMP_VAR_OCTETS, strBytes));
}

bool CSnmpManager::GuardConnected() const {
    // Requests need a connected manager, an existing control that is not sending, and no operation
    // under way.
    return m_nState == SNMP_STATE_CONNECTED && m_pControl &&
           m_pControl->GetState() != SNMP_CONTROL_SENDING && !m_bBusy;
}

bool CSnmpManager::GuardIdle() const {
    // Like GuardConnected but any state except SNMP_STATE_NO_COMPONENT passes, for requests made
    // before a connection exists.
    return m_nState != SNMP_STATE_NO_COMPONENT && m_pControl &&
           m_pControl->GetState() != SNMP_CONTROL_SENDING && !m_bBusy;
}

const CSnmpMessage& CSnmpManager::Response() {
    // After Send, the control's message holds the answer being delivered, so continuations read it
    // here.
    return m_pControl->Message();
}

std::string CSnmpManager::VarText(int nIndex) {
    return Response().Variables().Item(nIndex).GetValueText();
}

unsigned long CSnmpManager::VarNumber(int nIndex) {
    const std::string strText = VarText(nIndex);
    // Leading spaces or a plus sign are refused. The 32-bit cast also wraps values above its
    // range: "4294967296" reads as 0.
    if (strText.empty() || !(IsDecimalDigit(strText[0]) || strText[0] == '-'))
        throw CSnmpException("SNMP variable: ",
                             "Variable " + std::to_string(nIndex) + " is not a number.");
    // Read as an unsigned 32-bit number: -1 becomes 4294967295.
    return static_cast<uint32_t>(std::strtoll(strText.c_str(), nullptr, 10));
}

std::vector<uint8_t> CSnmpManager::VarBytes(int nIndex) {
    return Response().Variables().Item(nIndex).GetValue();
}

// --- events ------------------------------------------------------------------------------

void CSnmpManager::OnResponse() {
    const long nId = Response().GetRequestId();
    // Only an answer to the last request sent (the ID just below m_nRequestId) or to an accepted
    // earlier ID runs the continuation; any other is ignored here.
    if ((nId == m_nRequestId - 1 || std::ranges::find(m_acceptedIds, nId) != m_acceptedIds.end()) &&
        m_pfnContinuation)
        (this->*m_pfnContinuation)();
}

void CSnmpManager::OnError(int nNumber, const std::string&) {
    // Only the number is kept, replacing any earlier outcome; the description is not used.
    m_nLastError = nNumber;
}

} // namespace orvan
