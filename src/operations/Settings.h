// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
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

// Step ReadSettings. Fails with IDS_NOT_OPEN when no access point is open.
CSettingsOutcome ReadSettings(CSession& session);

// The first rule the settings break, as the settings dialog checks them: the SSID and the
// name by the device text rule, the channel within the regulatory domain of m_nRegDomain,
// the RTS threshold 0 to 2346, the addresses by their fields' octet ranges. Ok otherwise.
ERuleCheck CheckSettings(const CAPConfig& config);

// The same check with the field that breaks the rule, so that a front end can name it
// (the command line names the option that replaces a value read from the access point).
struct CSettingsCheck {
    ERuleCheck m_eCheck = ERuleCheck::Ok;
    ESettingField m_eField = ESettingField::Essid; // meaningless when m_eCheck is Ok
};
CSettingsCheck CheckSettingsFields(const CAPConfig& config);

// Checks the settings (IDS_SETTINGS_INVALID with m_eRuleCheck and m_eField), writes them
// (WriteSettings) and restarts the access point (Restart). With bAskAddressChange, settings
// that move the access point to another address ask first, naming it (default No; No:
// cancelled, nothing sent).
struct CApplySettingsOutcome : COutcome {
    ERuleCheck m_eRuleCheck = ERuleCheck::Ok;
    ESettingField m_eField = ESettingField::Essid;
    // Where the access point answers after its restart: the address written, or with DHCP
    // on the one it had (the best guess there is). Set once the settings were written.
    std::string m_strAddressAfterRestart;
};
CApplySettingsOutcome ApplySettings(CSession& session, const CAPConfig& config,
                                    bool bAskAddressChange = false);

// A new password, typed twice: the rule (the message of its first fault), then the write
// (WritePassword). Firmware older than 1.4 has no password: IDS_NEEDS_OTHER_FIRMWARE.
COutcome ChangePassword(CSession& session, const std::string& strNew,
                        const std::string& strConfirm);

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
