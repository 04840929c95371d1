// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/MibObjects.h"

namespace orvan {

namespace {

// The 28 names, in the order that MibObjectNames returns them.
constexpr const char* kObjectNames[] = {
    "sysDescr",
    "sysDeviceInfo",
    "sysReset",
    "sysUpload",
    "sysLoadDefaults",
    "operChannelID",
    "operESSID",
    "operESSIDLength",
    "operAccessPointName",
    "operEthernetAddress",
    "operIPAddress",
    "operIPMask",
    "operGateway",
    "operDHCP",
    "operRTSThreshold",
    "operSSIDBroadcasting",
    "operPreambleType",
    "AssociatedSTAsNum",
    "privacyWEPEnable",
    "privacyDefaultWEPKeyID",
    "defaultWEPKey1",
    "defaultWEPKey2",
    "defaultWEPKey3",
    "defaultWEPKey4",
    "AuthorizedAdminPass",
    "AuthorizedManufactPass",
    "AuthorizedMac",
    "AuthorizationMacEnable",
};

} // namespace

// A span over a static array, so it stays valid for the whole run and nothing is copied.
std::span<const char* const> MibObjectNames() {
    return kObjectNames;
}

} // namespace orvan
