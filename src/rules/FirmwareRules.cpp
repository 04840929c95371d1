#include "rules/FirmwareRules.h"

namespace orvan {

std::string ListedFirmwareText(int nMajor, int nMinor) {
    return std::to_string(nMajor) + "." + std::to_string(nMinor);
}

bool CanChangeSetting(ESettingField eField, const CFirmwareVersion& firmware) {
    switch (eField) {
    case ESettingField::ApName:
    case ESettingField::Gateway:
    case ESettingField::Dhcp:
        return firmware.IsNew();
    case ESettingField::SsidBroadcast:
        return !firmware.m_bNoSsidBroadcast;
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
