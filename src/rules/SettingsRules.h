// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/TextScan.h"
#include "rules/DeviceText.h"
#include "rules/FirmwareRules.h"
#include "rules/RegDomain.h"
#include "rules/RuleCheck.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The checks on an access point's basic settings, as the settings dialog makes
// them. The name and the SSID follow the device text rule (rules/DeviceText.h).

namespace orvan {

inline constexpr int RTS_THRESHOLD_MIN = 0;
inline constexpr int RTS_THRESHOLD_MAX = 2346;
// One click of the RTS threshold's up-down moves it this far.
inline constexpr int RTS_SPIN_STEP = 64;
// The RTS threshold field holds this many characters.
inline constexpr std::size_t RTS_FIELD_MAX_CHARS = 4;

// --- Channel --------------------------------------------------------------------

struct CChannelCheck {
    ERuleCheck m_eCheck = ERuleCheck::Ok; // ChannelOutOfRange, ChannelNotNumeric or Ok
    // The channel to use: the value itself, or the nearest end of the range when it
    // was outside; nullopt when the text holds no number (nothing changes then).
    std::optional<int> m_nChannel;
};

// The channel field's check on every change: the text's leading decimal number
// against the domain's range. Below the range gives the lowest channel, above it the
// highest, each with ChannelOutOfRange.
CChannelCheck CheckChannelText(std::string_view strText, CChannelRange range);
CChannelCheck CheckChannel(long long nChannel, CChannelRange range);

// The channel text's leading number is read with ReadLeadingInt (common/TextScan.h).

// --- RTS threshold ----------------------------------------------------------------

// The RTS field's check on every change: RtsNotNumeric when a character is not 0-9;
// an empty field is accepted.
ERuleCheck CheckRtsText(std::string_view strText);
// A value above 2346 becomes 2346; below 0 becomes 0.
int ClampRtsThreshold(long long nValue);
// RtsOutOfRange outside 0 to 2346, else Ok: what may be written.
ERuleCheck CheckRtsThreshold(long long nValue);
// nSteps clicks of the up-down (negative: down), 64 each, kept within 0 to 2346.
int StepRtsThreshold(int nValue, int nSteps);

// --- Addresses ---------------------------------------------------------------------

using CIpOctets = std::array<int, 4>;

struct COctetRange {
    int m_nMin;
    int m_nMax;
};

// The address fields and the range each octet may take in them.
enum class EAddressField {
    IpAddress,   // 1-223, 0-255, 0-255, 1-254
    SubnetMask,  // 0-255, 0-255, 0-255, 0-254
    Gateway,     // 0-223, 0-255, 0-255, 0-254
    OpenAddress, // the open-by-address prompt: 1-223, 0-255, 0-255, 0-254
};

std::array<COctetRange, 4> OctetRangesOf(EAddressField eField);

// Strictly four decimal numbers 0 to 255 without leading zeros (which some parsers read as
// octal), joined by "." with nothing else; nullopt otherwise. This is the one rule for an
// address the program sends: the SNMP encoder takes exactly these, so every check made
// before a write (dialogs, command line, restore plan) agrees with it.
std::optional<CIpOctets> ParseDottedAddress(std::string_view strText);

// What a text read with "%d.%d.%d.%d" puts into an address field's four parts:
// octets the text does not hold are 0, values are kept within 0 to 255.
CIpOctets ScanDottedAddress(std::string_view strText);

// "%d.%d.%d.%d".
std::string FormatDottedAddress(const CIpOctets& octets);

// Numeric address order (127.0.0.9 before 127.0.0.10); texts that are no dotted address
// come after every address, in text order.
bool DottedAddressLess(std::string_view strA, std::string_view strB);

// The first octet outside its field's range: its place (0-3) and the range it must keep.
struct COctetOutOfRange {
    std::size_t m_nOctet;
    COctetRange m_range;
};
std::optional<COctetOutOfRange> FindOctetOutOfRange(const CIpOctets& octets, EAddressField eField);

// AddressMalformed when the text is no dotted address, OctetOutOfRange when an octet
// is outside its field's range (FindOctetOutOfRange), else Ok.
ERuleCheck CheckAddress(std::string_view strText, EAddressField eField);

// An access point's address judged by the subnet mask it came with (the one discovery heard
// it report): the open prompt's first octet (1-223), and in its subnet neither the subnet's
// own address nor its broadcast address (a /31 or /32 has neither), so that 127.0.0.255 in
// 127.0.0.0/8 is an ordinary host. OctetOutOfRange when it breaks either. Without a mask, or
// with one that is no subnet mask (its ones not all before its zeros), the open prompt's
// rule: CheckAddress(strAddress, EAddressField::OpenAddress).
ERuleCheck CheckAddressInSubnet(std::string_view strAddress, std::string_view strMask);

// --- Firmware gates -----------------------------------------------------------------

// NeedsNewFirmware for the name, gateway and DHCP on firmware older than 1.4;
// NoSsidBroadcastSwitch for SSID broadcasting on firmware that cannot switch it.
ERuleCheck CheckSettingChange(ESettingField eField, const CFirmwareVersion& firmware);

} // namespace orvan
