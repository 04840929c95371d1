// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Session.h"

#include "operations/SessionAccess.h"
#include "snmp/SnmpManager.h"

namespace orvan {

// The session alone owns its manager. It is built with the front end, network settings, timings
// and MIB path it is given.
CSession::CSession(IFrontEnd& frontEnd, const CNetworkSettings& settings, const CTimings& timings,
                   const std::string& strMibPath)
    : m_pManager(std::make_unique<CSnmpManager>(frontEnd, settings, timings, strMibPath)) {}

CSession::~CSession() = default;

bool CSession::IsReady() const {
    // Ready in every manager state except SNMP_STATE_NO_COMPONENT.
    return m_pManager->GetState() != SNMP_STATE_NO_COMPONENT;
}

bool CSession::IsBusy() const {
    return m_pManager->IsBusy();
}

bool CSession::IsOpen() const {
    // Both are needed: the recorded open, and a manager still connected. A manager that leaves the
    // connected state makes this false while m_bOpen stays set.
    return m_bOpen && m_pManager->GetState() == SNMP_STATE_CONNECTED;
}

bool CSession::Close() {
    // The session is left as it was when the manager cannot forget its community.
    if (!m_pManager->ForgetCommunity())
        return false;
    CSessionAccess::SetClosed(*this);
    return true;
}

const CNetworkSettings& CSession::Settings() const {
    return m_pManager->Settings();
}

const CTimings& CSession::Timings() const {
    return m_pManager->Timings();
}

IFrontEnd& CSession::FrontEnd() const {
    return m_pManager->FrontEnd();
}

void CSessionAccess::SetOpened(CSession& session, const std::string& strAddress,
                               const std::string& strFirmwareVersion, bool bPasswordEntered) {
    session.m_bOpen = true;
    // The mask belongs to the address it came with.
    if (session.m_strAddress != strAddress)
        session.m_strSubnetMask.clear();
    session.m_strAddress = strAddress;
    session.m_strFirmwareVersion = strFirmwareVersion;
    // The version is parsed once here, so Firmware() answers without parsing.
    session.m_firmware = ParseFirmwareVersion(strFirmwareVersion);
    session.m_bPasswordEntered = bPasswordEntered;
}

void CSessionAccess::SetSubnetMask(CSession& session, const std::string& strMask) {
    session.m_strSubnetMask = strMask;
}

// Clears everything SetOpened and SetSubnetMask set. Plan-only and the journal settings are kept.
void CSessionAccess::SetClosed(CSession& session) {
    session.m_bOpen = false;
    session.m_strAddress.clear();
    session.m_strSubnetMask.clear();
    session.m_strFirmwareVersion.clear();
    session.m_firmware = CFirmwareVersion{};
    session.m_bPasswordEntered = false;
}

} // namespace orvan
