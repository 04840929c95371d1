#include "rules/FirmwareRules.h"

#include "rules/TextScan.h"

#include <cstddef>

namespace orvan {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

CFirmwareVersion ParseFirmwareVersion(std::string_view strVersion) {
    CFirmwareVersion version;
    std::size_t nPos = 0;
    const std::optional<int> nMajor = ScanDecimalInt(strVersion, nPos);
    if (!nMajor) {
        return version;
    }
    version.m_nMajor = *nMajor;
    if (nPos < strVersion.size() && strVersion[nPos] == '.') {
        ++nPos;
        version.m_nMinor = ScanDecimalInt(strVersion, nPos).value_or(0);
    }
    return version;
}

bool IsNewFirmware(std::string_view strVersion) {
    const CFirmwareVersion v = ParseFirmwareVersion(strVersion);
    return v.m_nMajor > 1 || (v.m_nMajor == 1 && v.m_nMinor >= 4);
}

bool HasNoSsidBroadcast(std::string_view strVersion) {
    const CFirmwareVersion v = ParseFirmwareVersion(strVersion);
    if (v.m_nMajor < 1 || (v.m_nMajor == 1 && v.m_nMinor < 4)) {
        return true;
    }
    if (v.m_nMajor != 1 || v.m_nMinor != 4) {
        return false;
    }
    // Version 1.4: only some builds can switch SSID broadcasting.
    if (strVersion.size() <= 4) {
        return true;
    }
    const char c = strVersion[strVersion.size() - 3];
    const char cLast = strVersion.back();
    const int d = IsDigit(cLast) ? cLast - '0' : 0;
    return c < 'g' && d <= 4;
}

CFirmwareGates FirmwareGatesOf(std::string_view strVersion) {
    return CFirmwareGates{!IsNewFirmware(strVersion), HasNoSsidBroadcast(strVersion)};
}

bool CanChangeSetting(ESettingField eField, const CFirmwareGates& gates) {
    switch (eField) {
    case ESettingField::ApName:
    case ESettingField::Gateway:
    case ESettingField::Dhcp:
        return !gates.m_bOldFirmware;
    case ESettingField::SsidBroadcast:
        return !gates.m_bNoSsidBroadcast;
    case ESettingField::Essid:
    case ESettingField::Channel:
    case ESettingField::RtsThreshold:
    case ESettingField::IpAddress:
    case ESettingField::IpMask:
        break;
    }
    return true;
}

} // namespace orvan
