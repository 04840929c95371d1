// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "common/FirmwareVersion.h"
#include "domain/WepMode.h"

// Records shared by the manager, the front ends and the backup file.

namespace orvan {

// One access point as the list holds it.
struct CAPEntry {
    std::string m_strName;
    std::string m_strMacAddress; // hexadecimal pairs joined by ":"
    std::string m_strIpAddress;
    std::string m_strSubnetMask;
    // What its two version numbers say (FirmwareVersionOf): the list knows no more of it.
    CFirmwareVersion m_firmware = FirmwareVersionOf(0, 0);
    // The interface its answer came in on; empty when not known (opened by address).
    std::string m_strInterface;
};

// The list holds at most this many access points.
inline constexpr int MAX_AP_ENTRIES = 128;

// What a MAC table answer held that no table can: left out of what was read.
struct CMacTableDrops {
    int m_nPastCapacity = 0; // entries the count gave past what the table holds
    int m_nOtherIndex = 0;   // answers for another entry than the one asked for
    int m_nRepeated = 0;     // an address already read
    int m_nBroadcast = 0;    // FF-FF-FF-FF-FF-FF, which is no station
    // Entries of zeros: empty slots, which a write stopped part-way leaves; not worth a word.
    int m_nEmptySlots = 0;
    bool Any() const { return m_nPastCapacity + m_nOtherIndex + m_nRepeated + m_nBroadcast > 0; }
    // Whether the access point holds entries the read left out: emptying the table changes
    // it even when nothing was listed.
    bool HidesEntries() const { return Any() || m_nEmptySlots > 0; }
};

// The settings of one access point.
struct CAPConfig {
    int m_nChannel = 0;
    std::string m_strEssid;
    std::string m_strMacAddress;
    std::string m_strFirmwareVersion;
    std::string m_strApName;
    int m_nRegDomain = 0;
    int m_nAssociatedStations = 0;
    EWepMode m_eWepMode = EWepMode::Off;
    // For an Unknown mode, the number the access point reported, for what is shown of it.
    int m_nUnknownWepMode = 0;
    bool m_bDhcp = false;
    std::string m_strIpAddress;
    std::string m_strIpMask;
    std::string m_strGateway;
    int m_nRtsThreshold = 0;
    bool m_bSsidBroadcast = true;
};

// WEP privacy: keys as hexadecimal texts, default key 1 to 4, the mode.
struct CPrivacySettings {
    std::string m_strKey[4];
    int m_nDefaultKeyId = 1;
    EWepMode m_eWepMode = EWepMode::Off;
};

} // namespace orvan
