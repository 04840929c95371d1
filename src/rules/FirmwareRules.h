// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/FirmwareVersion.h"

// What each firmware generation can do, for the dialogs and the command line. The
// version itself is read by common/FirmwareVersion's ParseFirmwareVersion.

namespace orvan {

// The firmware as the list knows it, from the two numbers of its version: "major.minor".
std::string ListedFirmwareText(int nMajor, int nMinor);

// The settings an access point exposes; which of them its firmware may change.
enum class ESettingField {
    Essid,
    ApName,
    Channel,
    RtsThreshold,
    IpAddress,
    IpMask,
    Gateway,
    Dhcp,
    SsidBroadcast,
    Password, // firmware 1.4 and later
};

// The name, gateway, DHCP and the password need firmware 1.4 or later; SSID broadcasting needs a
// firmware without the no-SSID-broadcast restriction; the rest every firmware has.
bool CanChangeSetting(ESettingField eField, const CFirmwareVersion& firmware);

// The features of the new-firmware group: 128-bit WEP, MAC access control, the
// password.
inline bool Supports128BitWep(const CFirmwareVersion& firmware) {
    return firmware.IsNew();
}
inline bool SupportsMacAccessControl(const CFirmwareVersion& firmware) {
    return firmware.IsNew();
}
inline bool SupportsPassword(const CFirmwareVersion& firmware) {
    return firmware.IsNew();
}

// What a firmware allows, in one record for the front ends that list it: each setting
// (CanChangeSetting) in ESettingField order, the password, 128-bit WEP, MAC access control
// and how many addresses its list takes (0 without MAC access control).
struct CFirmwareCapabilities {
    std::vector<std::pair<ESettingField, bool>> m_settings; // the password is m_bPassword
    bool m_bPassword = false;
    bool m_b128BitWep = false;
    bool m_bMacAccessControl = false;
    std::size_t m_nMacEntriesMax = 0;
};
CFirmwareCapabilities CapabilitiesOf(const CFirmwareVersion& firmware);

// How an image's firmware stands to the firmware an access point runs, by their two
// numbers compared in order (an image names no build: "1.4" is the version of "1.4b.2").
enum class EImageAge {
    Newer,
    Same,
    Older,
    Unknown, // the access point's version has no two numbers
};

// What the user allowed beyond an upgrade: both are off unless asked for.
struct CUpgradePolicy {
    bool m_bAllowDowngrade = false; // send firmware older than the access point runs
    bool m_bForce = false;          // send the version the access point already runs
};

enum class EUpgradeAction {
    Send,
    SkipInstalled,   // the access point runs this version already: nothing is sent
    RefuseDowngrade, // older firmware is never sent unasked
};

struct CUpgradeRule {
    EUpgradeAction m_eAction = EUpgradeAction::Send;
    EImageAge m_eAge = EImageAge::Unknown;
    // The image's firmware has no password and no MAC access control while the access
    // point's has: after a downgrade it answers anyone.
    bool m_bLosesProtection = false;
};

// The one rule every front end upgrades by: newer (or an access point of unknown
// version) is sent; the same version only with m_bForce; older only with
// m_bAllowDowngrade.
CUpgradeRule DecideUpgrade(const CFirmwareVersion& image, const CFirmwareVersion& accessPoint,
                           const CUpgradePolicy& policy);

} // namespace orvan
