#pragma once

#include <string_view>

// What each firmware generation can do. A firmware version text begins with two
// decimal numbers joined by a point ("1.4b.2"); 1.4 and later is the new firmware,
// with the name, gateway, DHCP, MAC access control, 128-bit WEP and the password.

namespace orvan {

struct CFirmwareVersion {
    int m_nMajor = 0;
    int m_nMinor = 0;
};

// The two leading numbers, read like "%d.%d": leading blanks and a sign are taken,
// a number that is missing reads as 0, and a number too large for an int saturates.
CFirmwareVersion ParseFirmwareVersion(std::string_view strVersion);

// Major above 1, or major 1 and minor 4 or more.
bool IsNewFirmware(std::string_view strVersion);

// True when the firmware cannot switch SSID broadcasting. For a text longer than 4
// characters, with c its third character from the end and d its last character as a
// decimal digit: major below 1, or 1 with minor below 4, or 1.4 with c < 'g' and
// d <= 4. A last character that is no digit counts as 0, so an unknown build keeps
// the switch off. For a text of 4 characters or fewer: major below 1, or 1 with
// minor 4 or less.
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
