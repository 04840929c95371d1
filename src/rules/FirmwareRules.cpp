// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/FirmwareRules.h"

#include <utility>

#include "rules/MacList.h"

namespace orvan {

// Decides what a firmware version may change and whether an upgrade image is sent.
// CanChangeSetting gates each setting on IsNew or on the no-SSID-broadcast flag. CapabilitiesOf
// asks it for every setting but the password, in enum order, then adds the new-firmware features.
// DecideUpgrade compares the image's and the access point's major and minor numbers as a pair. The
// policy then turns a same or older result into a skip or a refusal.
std::string ListedFirmwareText(int nMajor, int nMinor) {
    return std::to_string(nMajor) + "." + std::to_string(nMinor);
}

bool CanChangeSetting(ESettingField eField, const CFirmwareVersion& firmware) {
    switch (eField) {
    case ESettingField::ApName:
    case ESettingField::Gateway:
    case ESettingField::Dhcp:
    case ESettingField::Password:
        return firmware.IsNew();
    case ESettingField::SsidBroadcast:
        return !firmware.m_bNoSsidBroadcast;
    case ESettingField::Essid:
    case ESettingField::Channel:
    case ESettingField::RtsThreshold:
    case ESettingField::IpAddress:
    case ESettingField::IpMask:
        // These settings fall out of the switch to true: every firmware may change them.
        break;
    }
    return true;
}

CFirmwareCapabilities CapabilitiesOf(const CFirmwareVersion& firmware) {
    CFirmwareCapabilities capabilities;
    // The password is not in this list; it goes to m_bPassword, as the struct keeps it apart.
    for (const ESettingField eField :
         {ESettingField::Essid, ESettingField::ApName, ESettingField::Channel,
          ESettingField::RtsThreshold, ESettingField::IpAddress, ESettingField::IpMask,
          ESettingField::Gateway, ESettingField::Dhcp, ESettingField::SsidBroadcast})
        capabilities.m_settings.emplace_back(eField, CanChangeSetting(eField, firmware));
    capabilities.m_bPassword = CanChangeSetting(ESettingField::Password, firmware);
    capabilities.m_b128BitWep = Supports128BitWep(firmware);
    capabilities.m_bMacAccessControl = SupportsMacAccessControl(firmware);
    // Without MAC access control the list takes no addresses at all.
    capabilities.m_nMacEntriesMax = capabilities.m_bMacAccessControl ? MAC_LIST_MAX_ROWS : 0;
    return capabilities;
}

CUpgradeRule DecideUpgrade(const CFirmwareVersion& image, const CFirmwareVersion& accessPoint,
                           const CUpgradePolicy& policy) {
    CUpgradeRule rule;
    // A version without two numbers keeps the default rule: age Unknown, action Send.
    if (!accessPoint.m_bHasNumbers)
        return rule;
    const auto imageNumbers = std::pair(image.m_nMajor, image.m_nMinor);
    const auto apNumbers = std::pair(accessPoint.m_nMajor, accessPoint.m_nMinor);
    // std::pair compares major first and minor only on a tie. For example, 2.0 against 1.9 is
    // Newer, and 1.3 against 1.4 is Older.
    if (imageNumbers > apNumbers) {
        rule.m_eAge = EImageAge::Newer;
    } else if (imageNumbers == apNumbers) {
        rule.m_eAge = EImageAge::Same;
        // With m_bForce the action stays Send, and the same version is sent again.
        if (!policy.m_bForce)
            rule.m_eAction = EUpgradeAction::SkipInstalled;
    } else {
        rule.m_eAge = EImageAge::Older;
        // This is worked out whether or not the downgrade is allowed, so a front end can warn even
        // when it goes ahead.
        rule.m_bLosesProtection =
            (SupportsPassword(accessPoint) && !SupportsPassword(image)) ||
            (SupportsMacAccessControl(accessPoint) && !SupportsMacAccessControl(image));
        if (!policy.m_bAllowDowngrade)
            rule.m_eAction = EUpgradeAction::RefuseDowngrade;
    }
    return rule;
}

} // namespace orvan
