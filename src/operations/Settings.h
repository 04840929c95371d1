// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "domain/ApRecords.h"
#include "operations/Outcome.h"
#include "operations/Session.h"
#include "rules/FirmwareRules.h"
#include "rules/RuleCheck.h"

// The opened access point's settings, its password, its restart and its factory
// defaults; and finding access points.

namespace orvan {

struct CSettingsOutcome : COutcome {
    CAPConfig m_config;
};

// Step ReadSettings. Fails with NotOpen when no access point is open.
CSettingsOutcome ReadSettings(CSession& session);

// The settings' rules, the one check every front end and ApplySettings go by: the first
// field whose value breaks its rule, in the order of the settings dialog (the SSID and the
// name by the device text rule, the channel within the regulatory domain of m_nRegDomain,
// the RTS threshold 0 to 2346, the addresses by their fields' octet ranges), with the
// range it must keep. No fact (m_eCheck Ok) when every field keeps its rule.
CFieldFact CheckSettingsFields(const CAPConfig& config);
// The same for the fields given only, in the same order: a front end checks what it was
// given before anything is sent (the channel needs the access point's domain, so it is
// left to ApplySettings when the domain is not known yet).
CFieldFact CheckSettingsFields(const CAPConfig& config, std::span<const ESettingField> fields);
ERuleCheck CheckSettings(const CAPConfig& config);

// Checks the settings (SettingsInvalid, the field in m_field), writes them
// (WriteSettings) and restarts the access point (Restart). With bAskAddressChange, settings
// that move the access point to another address ask first, naming it (default No; No:
// cancelled, nothing sent).
struct CApplySettingsOutcome : COutcome {
    // Where the access point answers after its restart: the address written, or with DHCP
    // on the one it had (the best guess there is). Set once the settings were written.
    std::string m_strAddressAfterRestart;
};
CApplySettingsOutcome ApplySettings(CSession& session, const CAPConfig& config,
                                    bool bAskAddressChange = false);

// A new password: the new password's rule first (CheckNewPassword; the rule broken in
// m_field, field Password, before anything else is looked at), then the write
// (WritePassword). Firmware older than 1.4 has no password: NeedsOtherFirmware.
COutcome ChangePassword(CSession& session, const std::string& strNewPassword);

// Asks (default No; not when the caller has bConfirmed already), then restarts the access
// point (Restart). No: cancelled, nothing sent.
COutcome RestartAccessPoint(CSession& session, bool bConfirmed = false);
// Asks (default No; not when bConfirmed), then loads the factory defaults (LoadDefaults),
// the password too.
COutcome LoadFactoryDefaults(CSession& session, bool bConfirmed = false);

// One discovery broadcast: new answers are appended to entries (at most nMaxEntries, the
// front end's limit, each address once), each handed to fnFound as soon as it arrives.
// The broadcast waits nTimeoutMs for answers (0: the timings' discovery time-out).
struct CDiscoveryOutcome {
    bool m_bSent = false;     // false when the broadcast could not be sent
    bool m_bLimitMet = false; // an access point answered that the full entries left out
};
using FnAccessPointFound = std::function<void(const CAPEntry& entry)>;
CDiscoveryOutcome DiscoverOnce(CSession& session, std::vector<CAPEntry>& entries,
                               std::size_t nMaxEntries, int nTimeoutMs = 0,
                               const FnAccessPointFound& fnFound = {});

// The discovery interfaces of the settings that cannot carry a search now: not there, down,
// unable to broadcast or without an IPv4 address. Only the limited broadcast goes out of
// named interfaces; with another discovery address none is asked for and none is unusable.
std::vector<std::string> UnusableDiscoveryInterfaces(const CNetworkSettings& settings);

} // namespace orvan
