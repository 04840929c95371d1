// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The firmware version rules every layer shares. A version text begins with two decimal
// numbers joined by a point ("1.4b.2"); 1.4 and later is the new firmware.

namespace orvan {

// A firmware version text, read once: its two leading numbers and what its generation can
// do. The manager, the dialogs, the list view, the command line and the firmware transfer
// all decide from this.
struct CFirmwareVersion {
    // "%d.%d": leading blanks and a sign are taken, a number that is missing reads as 0,
    // and a number too large for an int saturates.
    int m_nMajor = 0;
    int m_nMinor = 0;
    // Both numbers were there.
    bool m_bHasNumbers = false;
    bool m_bOldFirmware = true;     // older than 1.4
    bool m_bNoSsidBroadcast = true; // cannot switch SSID broadcasting

    bool IsNew() const { return !m_bOldFirmware; }
    // Firmware 1.x older than 1.4 cannot take an image of a later minor version; every
    // other firmware takes any.
    bool TakesImageMinor(int nImageMinor) const {
        return !(m_nMajor == 1 && m_bOldFirmware && nImageMinor > m_nMinor);
    }
};

// Older than 1.4: major below 1, or 1 with minor below 4.
inline bool IsOldFirmware(int nMajor, int nMinor) {
    return nMajor < 1 || (nMajor == 1 && nMinor < 4);
}

// Reads a firmware version text and applies the generation rules. No SSID broadcast
// switch: for a text longer than 4 characters, with c its third character from the end
// and d its last character as a decimal digit (a last character that is no digit counts
// as 0): old, or 1.4 with c < 'g' and d <= 4; for a shorter text: major below 1, or 1
// with minor 4 or less.
CFirmwareVersion ParseFirmwareVersion(std::string_view strVersion);

// The firmware a list row knows from its two numbers: what ParseFirmwareVersion gives for
// the text "major.minor".
CFirmwareVersion FirmwareVersionOf(int nMajor, int nMinor);

// The firmware version in a sysDescr: the second word inside the first parenthesis.
std::string ExtractVersion(const std::string& strText);

} // namespace orvan
