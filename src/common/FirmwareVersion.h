#pragma once

#include <string>

// The firmware version rules every layer shares. A version text begins with two decimal
// numbers joined by a point ("1.4b.2"); 1.4 and later is the new firmware.

namespace orvan {

// Firmware generation flags as a version text gives them.
struct CFirmwareFlags {
    bool bOldFirmware = true;     // older than 1.4
    bool bNoSsidBroadcast = true; // cannot switch SSID broadcasting
};

// Reads "major.minor..." from a firmware version text and applies the generation rules.
// Old: major below 1, or 1 with minor below 4. No SSID broadcast switch: for a text
// longer than 4 characters, with c its third character from the end and d its last
// character as a decimal digit (a last character that is no digit counts as 0): old, or
// 1.4 with c < 'g' and d <= 4; for a shorter text: major below 1, or 1 with minor 4 or
// less.
CFirmwareFlags FirmwareFlagsFromVersion(const std::string& strVersion);

// The firmware version in a sysDescr: the second word inside the first parenthesis.
std::string ExtractVersion(const std::string& strText);

// "%d.%d" of a version text: leading blanks and a sign are taken, a number that is
// missing reads as 0, and a number too large for an int saturates. True only when both
// numbers are there.
bool ParseVersionNumbers(const std::string& strVersion, int& nMajor, int& nMinor);

} // namespace orvan
