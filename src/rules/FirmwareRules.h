#pragma once

#include "common/FirmwareVersion.h"

#include <string_view>

// What each firmware generation can do, for the dialogs and the command line. The
// version rules themselves are common/FirmwareVersion's; these take any text view.

namespace orvan {

struct CFirmwareVersion {
    int m_nMajor = 0;
    int m_nMinor = 0;
};

// The two leading numbers, as ParseVersionNumbers reads them: a number that is missing
// reads as 0, and a number too large for an int saturates.
CFirmwareVersion ParseFirmwareVersion(std::string_view strVersion);

// Firmware 1.4 or later: !FirmwareFlagsFromVersion().bOldFirmware.
bool IsNewFirmware(std::string_view strVersion);

// True when the firmware cannot switch SSID broadcasting:
// FirmwareFlagsFromVersion().bNoSsidBroadcast.
bool HasNoSsidBroadcast(std::string_view strVersion);

struct CFirmwareGates {
    bool m_bOldFirmware = true;     // older than 1.4
    bool m_bNoSsidBroadcast = true; // cannot switch SSID broadcasting
};

CFirmwareGates FirmwareGatesOf(std::string_view strVersion);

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
bool CanChangeSetting(ESettingField eField, const CFirmwareGates& gates);

// The features of the new-firmware group: 128-bit WEP, MAC access control, the
// password.
inline bool Supports128BitWep(const CFirmwareGates& gates) {
    return !gates.m_bOldFirmware;
}
inline bool SupportsMacAccessControl(const CFirmwareGates& gates) {
    return !gates.m_bOldFirmware;
}
inline bool SupportsPassword(const CFirmwareGates& gates) {
    return !gates.m_bOldFirmware;
}

} // namespace orvan
