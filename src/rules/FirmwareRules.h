#pragma once

#include <string>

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
};

// The name, gateway and DHCP need firmware 1.4 or later; SSID broadcasting needs a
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

} // namespace orvan
