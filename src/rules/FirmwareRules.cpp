#include "rules/FirmwareRules.h"

#include "common/FirmwareVersion.h"

#include <string>

namespace orvan {

CFirmwareVersion ParseFirmwareVersion(std::string_view strVersion) {
    CFirmwareVersion version;
    ParseVersionNumbers(std::string(strVersion), version.m_nMajor, version.m_nMinor);
    return version;
}

bool IsNewFirmware(std::string_view strVersion) {
    return !FirmwareFlagsFromVersion(std::string(strVersion)).bOldFirmware;
}

bool HasNoSsidBroadcast(std::string_view strVersion) {
    return FirmwareFlagsFromVersion(std::string(strVersion)).bNoSsidBroadcast;
}

CFirmwareGates FirmwareGatesOf(std::string_view strVersion) {
    const CFirmwareFlags flags = FirmwareFlagsFromVersion(std::string(strVersion));
    return CFirmwareGates{flags.bOldFirmware, flags.bNoSsidBroadcast};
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
