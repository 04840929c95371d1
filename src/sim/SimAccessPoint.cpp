// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimAccessPoint.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <sstream>

#include "common/FirmwareVersion.h"
#include "snmp/ApTypes.h"
#include "snmp/MibObjects.h"
#include "snmp/SnmpComponent.h"

namespace orvan::sim {

namespace {

// Objects that firmware before 1.4 does not have.
bool IsNewFirmwareObject(const std::string& strName) {
    // HasObject hides these names on firmware the version parser does not count as new. Gets then
    // leave them out, walks skip them, and sets answer noSuchName.
    return strName == "operAccessPointName" || strName == "operGateway" || strName == "operDHCP" ||
           strName == "AuthorizedMac" || strName == "AuthorizationMacEnable" ||
           strName == "sysUpload";
}

// Readable by anyone who may read, but never handed out: secrets answer empty.
bool IsSecretObject(const std::string& strName) {
    // The prefix test covers every default WEP key name. AnswerRead uses this only for readers
    // that are not the owner, and blanks the value while keeping its OID.
    return strName == "AuthorizedAdminPass" || strName == "AuthorizedManufactPass" ||
           strName.rfind("defaultWEPKey", 0) == 0;
}

bool ParseAddress(const std::string& strText, std::array<uint8_t, 4>& bytes) {
    in_addr addr{};
    if (inet_pton(AF_INET, strText.c_str(), &addr) != 1)
        return false;
    const uint32_t n = ntohl(addr.s_addr);
    bytes = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
             static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    return true;
}

// Only the first four bytes are formatted. CheckSet only lets through IpAddress values of exactly
// four bytes.
std::string FormatAddress(const std::vector<uint8_t>& bytes) {
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

CSnmpVarBind IntegerValue(long nValue) {
    CSnmpVarBind var;
    var.nType = ASN_TYPE_INTEGER;
    var.nInteger = nValue;
    return var;
}

CSnmpVarBind OctetsValue(const std::vector<uint8_t>& bytes) {
    CSnmpVarBind var;
    var.nType = ASN_TYPE_OCTET_STRING;
    var.bytes = bytes;
    return var;
}

CSnmpVarBind TextValue(const std::string& strText) {
    return OctetsValue(std::vector<uint8_t>(strText.begin(), strText.end()));
}

// The parse result is ignored, so an empty or unreadable text goes out as 0.0.0.0. This is how an
// unset mask or gateway reads.
CSnmpVarBind AddressValue(const std::string& strText) {
    CSnmpVarBind var;
    var.nType = ASN_TYPE_IPADDRESS;
    std::array<uint8_t, 4> bytes{};
    ParseAddress(strText, bytes);
    var.bytes.assign(bytes.begin(), bytes.end());
    return var;
}

// The lab's addresses: the ranges set aside for documentation and benchmarks, which no
// real network routes, and neither the network's nor the broadcast address of a /24.
bool IsLabAddress(const std::array<uint8_t, 4>& bytes) {
    // These are 198.51.100.x, 203.0.113.x, and 198.18.x.x or 198.19.x.x. A last byte of 0 or 255
    // is refused in all of them, even inside the 198.18/15 range, for example 198.18.5.0.
    const bool bRange = (bytes[0] == 198 && bytes[1] == 51 && bytes[2] == 100) ||
                        (bytes[0] == 203 && bytes[1] == 0 && bytes[2] == 113) ||
                        (bytes[0] == 198 && (bytes[1] == 18 || bytes[1] == 19));
    return bRange && bytes[3] != 0 && bytes[3] != 255;
}

bool ParseMac(const std::string& strText, CMacAddress& mac) {
    unsigned v[6];
    char cTail = 0;
    // The trailing %c makes sscanf return 7 when anything follows the sixth field, and that is
    // refused, as are fewer than six fields. Each %2x reads one or two hex digits in either case,
    // so "0:90:d1:0:0:2" is also accepted.
    if (std::sscanf(strText.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &v[0], &v[1], &v[2], &v[3], &v[4],
                    &v[5], &cTail) != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        mac[static_cast<std::size_t>(i)] = static_cast<uint8_t>(v[i]);
    return true;
}

bool ParseInt(const std::string& strText, int& nValue) {
    try {
        std::size_t nUsed = 0;
        // With base 0, "0x41" reads as 65, "010" as octal 8, and "65" as 65. Trailing characters
        // such as "6a" leave nUsed short of the size. No digits or an out-of-range value throws,
        // and the catch returns false.
        nValue = std::stoi(strText, &nUsed, 0);
        return nUsed == strText.size();
    } catch (...) {
        return false;
    }
}

// Reads two bytes little-endian: {0x2C, 0x01} gives 0x012C, which is 300.
uint16_t Word(const std::vector<uint8_t>& bytes, std::size_t nOffset) {
    return static_cast<uint16_t>(bytes[nOffset] | bytes[nOffset + 1] << 8);
}

} // namespace

bool IsSimObjectName(const std::string& strName) {
    const auto names = MibObjectNames();
    return std::find(names.begin(), names.end(), strName) != names.end();
}

// --- access point specifications ---------------------------------------------------------

bool ParseApSpec(const std::string& strSpec, CSimApConfig& config, std::string& strError,
                 bool bLabAddress) {
    std::stringstream stream(strSpec);
    std::string strPart;
    bool bFirst = true;
    while (std::getline(stream, strPart, ',')) {
        if (bFirst) {
            std::array<uint8_t, 4> bytes{};
            const bool bParsed = ParseAddress(strPart, bytes);
            // Any 127.x.x.x address is accepted, including .0 and .255. The lab ranges are
            // accepted only when bLabAddress is set.
            if (!bParsed || (bytes[0] != 127 && !(bLabAddress && IsLabAddress(bytes)))) {
                strError = "\"" + strPart + "\" is not an address in 127.0.0.0/8" +
                           std::string(bLabAddress ? " or in the documentation and benchmark "
                                                     "ranges (RFC 5737, RFC 2544)"
                                                   : "");
                return false;
            }
            config.strAddress = strPart;
            config.strIpAddress = strPart;
            config.mac[5] = bytes[3];
            config.mac[4] = bytes[2];
            bFirst = false;
            continue;
        }
        const std::size_t nEqual = strPart.find('=');
        if (nEqual == std::string::npos) {
            strError = "\"" + strPart + "\" is not KEY=VALUE";
            return false;
        }
        const std::string strKey = strPart.substr(0, nEqual);
        const std::string strValue = strPart.substr(nEqual + 1);
        if (strKey == "firmware") {
            config.strFirmware = strValue;
        } else if (strKey == "password") {
            // One value sets both the admin and the manufacturer password.
            config.strPassword = strValue;
            config.strManufacturerPassword = strValue;
        } else if (strKey == "name") {
            config.strName = strValue;
        } else if (strKey == "ssid") {
            config.strSsid = strValue;
        } else if (strKey == "mac") {
            if (!ParseMac(strValue, config.mac)) {
                strError = "\"" + strValue + "\" is not a MAC address like 00:90:D1:00:00:02";
                return false;
            }
        } else if (strKey == "domain" || strKey == "channel") {
            // A value such as "0x41" is accepted, because ParseInt reads bases.
            int nValue = 0;
            if (!ParseInt(strValue, nValue)) {
                strError = "\"" + strValue + "\" is not a number";
                return false;
            }
            (strKey == "domain" ? config.nDomain : config.nChannel) = nValue;
        } else if (strKey == "preamble") {
            // The values a set may write: 1 or 2.
            if (strValue != "1" && strValue != "2") {
                strError = "preamble: \"" + strValue + "\" is neither 1 nor 2";
                return false;
            }
            // Any other text, including " 1" or "01", was refused above.
            config.nPreamble = strValue == "1" ? 1 : 2;
        } else if (strKey == "ignore") {
            // Only names from the MIB object list can be ignored. The set is consulted by
            // IgnoresWrite.
            if (!IsSimObjectName(strValue)) {
                strError = "ignore: unknown object \"" + strValue + "\"";
                return false;
            }
            config.ignoredWrites.insert(strValue);
        } else {
            strError = "unknown access point setting \"" + strKey + "\"";
            return false;
        }
    }
    // An empty spec makes getline yield nothing, so no address was ever read.
    if (bFirst) {
        strError = "no address";
        return false;
    }
    return true;
}

std::vector<CSimApConfig> DefaultAccessPoints() {
    std::vector<CSimApConfig> aps(3);
    const char* const firmware[] = {"1.3", "1.4b.2", "2.0"};
    const char* const names[] = {"", "AP-3", "AP-4"};
    const int domains[] = {0x10, 0x30, 0x41};
    const int channels[] = {1, 6, 11};
    for (std::size_t i = 0; i < aps.size(); ++i) {
        const int nHost = static_cast<int>(i) + 2;
        CSimApConfig& ap = aps[i];
        ap.strAddress = ap.strIpAddress = "127.0.0." + std::to_string(nHost);
        ap.strFirmware = firmware[i];
        ap.strName = names[i];
        ap.mac = {0x00, 0x90, 0xD1, 0x00, 0x00, static_cast<uint8_t>(nHost)};
        ap.nDomain = domains[i];
        ap.nChannel = channels[i];
        ap.strSsid = "orvan-" + std::to_string(nHost);
    }
    return aps;
}

std::vector<CSimApConfig> GeneratedAccessPoints(int nCount) {
    std::vector<CSimApConfig> aps;
    for (int i = 0; i < nCount; ++i) {
        const int nHost = i + 2;
        CSimApConfig ap;
        ap.strAddress = ap.strIpAddress =
            "127.0." + std::to_string(nHost / 256) + "." + std::to_string(nHost % 256);
        ap.strName = "AP-" + std::to_string(nHost);
        ap.mac = {
            0x00, 0x90, 0xD1, 0x00, static_cast<uint8_t>(nHost >> 8), static_cast<uint8_t>(nHost)};
        ap.nChannel = 1 + i % 11;
        ap.strSsid = "orvan-" + std::to_string(nHost);
        aps.push_back(ap);
    }
    return aps;
}

// --- catalogue ---------------------------------------------------------------------------

bool CSimCatalogue::Load(const std::string& strMibPath, std::string& strError) {
    // The first CSnmpException ends the load with its source and description. The maps may then
    // hold only the objects read before it.
    try {
        CSnmpMib mib;
        mib.LoadMib(strMibPath);
        for (const char* pName : MibObjectNames()) {
            std::vector<uint32_t> oid;
            ParseOid(mib.NameToOid(pName), oid);
            // A trailing 0 makes the OID the object's scalar instance, which is what get and
            // getnext requests carry.
            oid.push_back(0);
            // Two maps: OID to name for decoding requests, and name to OID for the other
            // direction.
            m_names[oid] = pName;
            m_oids[pName] = oid;
        }
    } catch (const CSnmpException& e) {
        strError = e.Source() + e.Description();
        return false;
    }
    return true;
}

std::string CSimCatalogue::NameOf(const std::vector<uint32_t>& oid) const {
    auto it = m_names.find(oid);
    // An OID outside the catalogue gives an empty name, and HasObject refuses that name.
    return it == m_names.end() ? std::string() : it->second;
}

std::vector<uint32_t> CSimCatalogue::OidOf(const std::string& strName) const {
    auto it = m_oids.find(strName);
    return it == m_oids.end() ? std::vector<uint32_t>() : it->second;
}

// upper_bound gives the entries strictly after oid. A walk started at an object's OID without the
// .0 still finds that object's instance first, because a prefix sorts before its extensions.
std::vector<std::pair<std::vector<uint32_t>, std::string>>
CSimCatalogue::After(const std::vector<uint32_t>& oid) const {
    // The map's order of OID vectors is the OID order of a walk.
    return {m_names.upper_bound(oid), m_names.end()};
}

// --- the agent ---------------------------------------------------------------------------

CSimAccessPoint::CSimAccessPoint(const CSimApConfig& config, const CSimCatalogue& catalogue)
    : m_factory(config), m_config(config), m_catalogue(catalogue) {
    // A spec without a separate IP address uses the bound address both in the current settings and
    // in the factory settings.
    if (m_config.strIpAddress.empty())
        m_config.strIpAddress = m_factory.strIpAddress = config.strAddress;
    // m_committed is the snapshot that a forgetting unplanned restart goes back to. HandleRequest
    // refreshes it only on a restart request or a factory reset.
    m_committed = m_config;
}

bool CSimAccessPoint::IsNewFirmware() const {
    return ParseFirmwareVersion(m_config.strFirmware).IsNew();
}

std::string CSimAccessPoint::SysDescr() const {
    return "11Mbps Wireless Access Point (Version " + m_config.strFirmware + ")";
}

std::string CSimAccessPoint::WantedAddress() const {
    std::array<uint8_t, 4> bytes{};
    // An address off loopback is stored but never used: the simulator stays on loopback.
    if (ParseAddress(m_config.strIpAddress, bytes) && bytes[0] == 127 && bytes[3] != 255 &&
        bytes[3] != 0)
        return m_config.strIpAddress;
    return m_config.strAddress;
}

void CSimAccessPoint::Restart(Clock::time_point until) {
    // The agent stays silent until the given time and comes back at WantedAddress. Settings that
    // were only held in m_config survive this.
    m_silentUntil = until;
    m_config.strAddress = WantedAddress();
}

void CSimAccessPoint::RestartUnplanned(Clock::time_point until, bool bForget) {
    // Forgetting drops every change since the last commit, except the passwords, the firmware and
    // the bound address, which are taken from the current settings.
    if (bForget) {
        const CSimApConfig now = m_config;
        m_config = m_committed;
        // Stored at once, not by a restart request; and it answers where it is bound.
        m_config.strPassword = now.strPassword;
        m_config.strManufacturerPassword = now.strManufacturerPassword;
        m_config.strFirmware = now.strFirmware;
        m_config.strAddress = now.strAddress;
    }
    Restart(until);
}

bool CSimAccessPoint::HasObject(const std::string& strName) const {
    // NameOf gives an empty name for an OID outside the catalogue.
    if (strName.empty())
        return false;
    if (IsNewFirmwareObject(strName) && !IsNewFirmware())
        return false;
    // Old firmware has no name at all; newer firmware without a name answers an empty one.
    return true;
}

// This returns false for any name it has no value for. Gets leave those names out, and walks move
// past them.
bool CSimAccessPoint::GetValue(const std::string& strName, CSnmpVarBind& var) const {
    const CSimApConfig& c = m_config;
    if (strName == "sysDescr") {
        var = TextValue(SysDescr());
    } else if (strName == "sysDeviceInfo") {
        std::vector<uint8_t> info(16, 0);
        // The domain code sits at byte 12 of a 16-byte block; every other byte is zero.
        info[12] = static_cast<uint8_t>(c.nDomain);
        var = OctetsValue(info);
    } else if (strName == "sysReset" || strName == "sysUpload" || strName == "sysLoadDefaults") {
        var = IntegerValue(0);
    } else if (strName == "operChannelID") {
        var = IntegerValue(c.nChannel);
    } else if (strName == "operESSID") {
        var = TextValue(c.strSsid);
    } else if (strName == "operESSIDLength") {
        var = IntegerValue(static_cast<long>(c.strSsid.size()));
    } else if (strName == "operAccessPointName") {
        var = TextValue(c.strName);
    } else if (strName == "operEthernetAddress") {
        var = OctetsValue(std::vector<uint8_t>(c.mac.begin(), c.mac.end()));
    } else if (strName == "operIPAddress") {
        var = AddressValue(c.strIpAddress);
    } else if (strName == "operIPMask") {
        var = AddressValue(c.strIpMask);
    } else if (strName == "operGateway") {
        var = AddressValue(c.strGateway);
    } else if (strName == "operDHCP") {
        var = IntegerValue(c.nDhcp);
    } else if (strName == "operRTSThreshold") {
        var = IntegerValue(c.nRtsThreshold);
    } else if (strName == "operSSIDBroadcasting") {
        var = IntegerValue(c.nSsidBroadcast);
    } else if (strName == "operPreambleType") {
        var = IntegerValue(c.nPreamble);
    } else if (strName == "AssociatedSTAsNum") {
        var = IntegerValue(c.nAssociatedStations);
    } else if (strName == "privacyWEPEnable") {
        var = IntegerValue(c.nWepMode);
    } else if (strName == "privacyDefaultWEPKeyID") {
        var = IntegerValue(c.nDefaultKeyId);
    } else if (strName.rfind("defaultWEPKey", 0) == 0) {
        // The last character picks the key: "defaultWEPKey3" reads keys[2].
        var = OctetsValue(c.keys[static_cast<std::size_t>(strName.back() - '1')]);
    } else if (strName == "AuthorizedAdminPass" || strName == "AuthorizedManufactPass") {
        var = TextValue("");
    } else if (strName == "AuthorizedMac") {
        // A get only sees a zero block. The table is read through a set whose command word is 2,
        // which ApplySet answers.
        var = OctetsValue(std::vector<uint8_t>(12, 0));
    } else if (strName == "AuthorizationMacEnable") {
        var = IntegerValue(c.nMacEnable);
    } else {
        return false;
    }
    return true;
}

long CSimAccessPoint::CheckSet(const std::string& strName, const CSnmpVarBind& var) const {
    // Read-only objects are refused with noSuchName, the same as names the agent lacks.
    if (!HasObject(strName) || strName == "sysDescr" || strName == "sysDeviceInfo" ||
        strName == "operEthernetAddress" || strName == "AssociatedSTAsNum")
        return SNMP_NO_SUCH_NAME;
    const bool bInteger = var.nType == ASN_TYPE_INTEGER;
    const bool bOctets = var.nType == ASN_TYPE_OCTET_STRING;
    // An IpAddress must be exactly four bytes, which FormatAddress relies on in ApplySet.
    const bool bAddress = var.nType == ASN_TYPE_IPADDRESS && var.bytes.size() == 4;
    auto inRange = [&](long nLow, long nHigh) {
        return bInteger && var.nInteger >= nLow && var.nInteger <= nHigh;
    };
    if (strName == "sysReset" || strName == "sysUpload" || strName == "sysLoadDefaults")
        return inRange(1, 1) ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName == "operChannelID")
        return inRange(1, 14) ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName == "operESSID")
        return bOctets && var.bytes.size() <= 32 ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName == "operESSIDLength")
        return inRange(0, 32) ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    // Both forms are accepted because the name is written first as an integer length and then as
    // the text itself.
    if (strName == "operAccessPointName")
        return inRange(0, 32) || (bOctets && var.bytes.size() <= 32) ? SNMP_NO_ERROR
                                                                     : SNMP_BAD_VALUE;
    if (strName == "operIPAddress" || strName == "operIPMask" || strName == "operGateway")
        return bAddress ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName == "operDHCP" || strName == "operSSIDBroadcasting" ||
        strName == "AuthorizationMacEnable")
        return inRange(1, 2) ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName == "operRTSThreshold")
        return inRange(0, 2347) ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName == "operPreambleType")
        return inRange(1, 2) ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName == "privacyWEPEnable")
        return inRange(1, IsNewFirmware() ? 3 : 2) ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName == "privacyDefaultWEPKeyID")
        return inRange(1, 4) ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName.rfind("defaultWEPKey", 0) == 0)
        return bOctets && var.bytes.size() <= 32 ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    if (strName == "AuthorizedAdminPass" || strName == "AuthorizedManufactPass")
        return bOctets && var.bytes.size() <= 32 ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    // The 12-byte block holds three little-endian words (command, count, index) and then six MAC
    // bytes. Command 2 is a read and is always accepted. Command 1 writes: count 0 with index 0
    // clears the table, otherwise the index runs from 1 to count. For example, count 3 with index
    // 2 passes, while count 3 with index 0 and count 0 with index 1 both fail.
    if (strName == "AuthorizedMac") {
        if (!bOctets || var.bytes.size() != 12)
            return SNMP_BAD_VALUE;
        const uint16_t wCommand = Word(var.bytes, 0);
        const uint16_t wCount = Word(var.bytes, 2);
        const uint16_t wIndex = Word(var.bytes, 4);
        if (wCommand == 2)
            return SNMP_NO_ERROR;
        if (wCommand != 1 || wCount > MAX_SIM_MAC_ENTRIES || wIndex > wCount)
            return SNMP_BAD_VALUE;
        return (wCount == 0) == (wIndex == 0) ? SNMP_NO_ERROR : SNMP_BAD_VALUE;
    }
    return SNMP_NO_SUCH_NAME;
}

void CSimAccessPoint::ApplySet(const std::string& strName, CSnmpVarBind& var,
                               CSimEffects& effects) {
    CSimApConfig& c = m_config;
    // For integer values the text is empty, because those carry no bytes.
    const std::string strText(var.bytes.begin(), var.bytes.end());
    if (strName == "sysReset" || strName == "sysUpload") {
        effects.bRestart = true;
    } else if (strName == "sysLoadDefaults") {
        // The factory settings replace everything except the address the agent is bound to, since
        // it keeps answering there until the restart.
        const std::string strAddress = c.strAddress;
        c = m_factory;
        c.strAddress = strAddress;
        effects.bRestart = true;
    } else if (strName == "operChannelID") {
        c.nChannel = static_cast<int>(var.nInteger);
    } else if (strName == "operESSID") {
        c.strSsid = strText;
    } else if (strName == "operAccessPointName") {
        // The length comes first as an integer under the same name; the text follows.
        if (var.nType == ASN_TYPE_OCTET_STRING)
            c.strName = strText;
    } else if (strName == "operIPAddress") {
        c.strIpAddress = FormatAddress(var.bytes);
    } else if (strName == "operIPMask") {
        c.strIpMask = FormatAddress(var.bytes);
    } else if (strName == "operGateway") {
        c.strGateway = FormatAddress(var.bytes);
    } else if (strName == "operDHCP") {
        c.nDhcp = static_cast<int>(var.nInteger);
    } else if (strName == "operRTSThreshold") {
        c.nRtsThreshold = static_cast<int>(var.nInteger);
    } else if (strName == "operSSIDBroadcasting") {
        c.nSsidBroadcast = static_cast<int>(var.nInteger);
    } else if (strName == "operPreambleType") {
        c.nPreamble = static_cast<int>(var.nInteger);
    } else if (strName == "privacyWEPEnable") {
        c.nWepMode = static_cast<int>(var.nInteger);
    } else if (strName == "privacyDefaultWEPKeyID") {
        c.nDefaultKeyId = static_cast<int>(var.nInteger);
    } else if (strName.rfind("defaultWEPKey", 0) == 0) {
        c.keys[static_cast<std::size_t>(strName.back() - '1')] = var.bytes;
    } else if (strName == "AuthorizedAdminPass") {
        // The admin password is held back, and HandleRequest stores it only after the whole set is
        // applied. The last AuthorizedAdminPass in one request wins.
        m_strPendingPassword = strText;
    } else if (strName == "AuthorizedManufactPass") {
        // The manufacturer password, by contrast, is stored at once.
        c.strManufacturerPassword = strText;
    } else if (strName == "AuthorizationMacEnable") {
        c.nMacEnable = static_cast<int>(var.nInteger);
    } else if (strName == "AuthorizedMac") {
        const uint16_t wCommand = Word(var.bytes, 0);
        const uint16_t wCount = Word(var.bytes, 2);
        const uint16_t wIndex = Word(var.bytes, 4);
        if (wCommand == 1) {
            if (wCount == 0) {
                c.macTable.clear();
            } else {
                // The resize grows the table with zero entries or drops its tail to wCount. Entry
                // wIndex (1-based) then gets bytes 6 to 11. CheckSet has made sure that 1 ≤ wIndex
                // ≤ wCount here.
                c.macTable.resize(wCount, CMacAddress{});
                std::copy(var.bytes.begin() + 6, var.bytes.end(), c.macTable[wIndex - 1].begin());
            }
        } else {
            // A read answers the table size and the entry asked for.
            const auto nSize = static_cast<uint16_t>(c.macTable.size());
            // The size goes back into the response's count word little-endian: 300 gives 0x2C,
            // 0x01. An index outside 1 to the size answers a zero MAC.
            var.bytes[2] = static_cast<uint8_t>(nSize & 0xFF);
            var.bytes[3] = static_cast<uint8_t>(nSize >> 8);
            for (std::size_t i = 0; i < 6; ++i)
                var.bytes[6 + i] = (wIndex >= 1 && wIndex <= nSize) ? c.macTable[wIndex - 1][i] : 0;
        }
    }
}

bool CSimAccessPoint::IgnoresWrite(const std::string& strName, const CSnmpVarBind& var) const {
    // Only names listed with "ignore=" are skipped. For those, the response keeps the request's
    // value as if it had been stored.
    if (m_config.ignoredWrites.count(strName) == 0)
        return false;
    // A MAC table block with command 2 is a read: it is answered whatever the firmware
    // does with writes.
    return strName != "AuthorizedMac" || Word(var.bytes, 0) != 2;
}

void CSimAccessPoint::AnswerRead(const CSnmpPdu& request, bool bOwner, CSnmpPdu& response) const {
    // A get with no known objects answers an empty list and no error.
    response.vars.clear();
    for (std::size_t i = 0; i < request.vars.size(); ++i) {
        const std::vector<uint32_t>& oid = request.vars[i].oid;
        CSnmpVarBind answer;
        std::string strName;
        // The walk goes through the catalogue in OID order from the requested OID, skipping
        // objects this firmware hides or has no value for.
        if (request.nType == PDU_GETNEXT) {
            for (const auto& [nextOid, strNext] : m_catalogue.After(oid)) {
                if (HasObject(strNext) && GetValue(strNext, answer)) {
                    answer.oid = nextOid;
                    strName = strNext;
                    break;
                }
            }
            // Past the last object: SNMPv1 says noSuchName, with the request's variables.
            if (strName.empty()) {
                // The whole request is echoed back, and the 1-based error index points at the
                // variable whose walk ran off the end.
                response.vars = request.vars;
                response.nErrorStatus = SNMP_NO_SUCH_NAME;
                response.nErrorIndex = static_cast<long>(i + 1);
                return;
            }
        } else {
            strName = m_catalogue.NameOf(oid);
            // Objects this access point lacks are left out of the answer.
            if (!HasObject(strName) || !GetValue(strName, answer))
                continue;
            answer.oid = oid;
        }
        // Readers who are not the owner (the public community) get secrets as empty octets. The
        // OID is kept so that a walk still moves on from it.
        if (!bOwner && IsSecretObject(strName)) {
            const std::vector<uint32_t> answerOid = answer.oid;
            answer = OctetsValue({});
            answer.oid = answerOid;
        }
        response.vars.push_back(std::move(answer));
    }
}

std::optional<CSnmpPdu> CSimAccessPoint::HandleRequest(const CSnmpPdu& request,
                                                       CSimEffects& effects) {
    // Other PDU types, such as responses and traps, get no answer at all.
    if (request.nType != PDU_GET && request.nType != PDU_GETNEXT && request.nType != PDU_SET)
        return std::nullopt;
    CSnmpPdu response;
    response.nType = PDU_RESPONSE;
    response.nRequestId = request.nRequestId;
    response.strCommunity = request.strCommunity;
    response.vars = request.vars;

    // The owner is whoever sends the current admin password as the community. "public" may read
    // only when bPublicReads is set.
    const bool bOwner = request.strCommunity == m_config.strPassword;
    const bool bReader = bOwner || (m_config.bPublicReads && request.strCommunity == "public");
    const bool bRead = request.nType == PDU_GET || request.nType == PDU_GETNEXT;
    // A set from a reader who is not the owner gets an authorization error. It is never dropped,
    // because that sender is known.
    if ((bRead && !bReader) || (!bRead && !bOwner)) {
        // A community the agent does not know at all: many agents say nothing.
        if (!bReader && m_config.bDropUnknownCommunity)
            return std::nullopt;
        response.nErrorStatus = SNMP_AUTHORIZATION_ERROR;
        return response;
    }

    if (bRead) {
        AnswerRead(request, bOwner, response);
        return response;
    }

    // A set is all or nothing: check every variable first.
    for (std::size_t i = 0; i < request.vars.size(); ++i) {
        // Every variable is checked before any is applied, so one bad value leaves the settings
        // untouched. The error index is 1-based.
        const long nStatus = CheckSet(m_catalogue.NameOf(request.vars[i].oid), request.vars[i]);
        if (nStatus != SNMP_NO_ERROR) {
            response.nErrorStatus = nStatus;
            response.nErrorIndex = static_cast<long>(i + 1);
            return response;
        }
    }
    m_strPendingPassword.clear();
    bool bPasswordSet = false;
    for (std::size_t i = 0; i < response.vars.size(); ++i) {
        CSnmpVarBind& var = response.vars[i];
        const std::string strName = m_catalogue.NameOf(var.oid);
        // Answered with the value echoed, as if stored.
        if (IgnoresWrite(strName, var)) {
            // The indexes of ignored variables are reported to the caller through effects; their
            // values stay as echoed from the request.
            effects.ignoredVars.push_back(i);
            continue;
        }
        ApplySet(strName, var, effects);
        bPasswordSet = bPasswordSet || strName == "AuthorizedAdminPass";
    }
    if (bPasswordSet)
        m_config.strPassword = m_strPendingPassword;
    // A restart request (or the factory defaults) stores what the access point holds.
    if (effects.bRestart)
        m_committed = m_config;
    return response;
}

} // namespace orvan::sim
