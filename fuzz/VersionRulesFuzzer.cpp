// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware version rules: any text as a sysDescr, its version, and the firmware gates
// every front end applies.

#include "FuzzInput.h"

#include "common/FirmwareVersion.h"
#include "rules/FirmwareRules.h"

#include <string>

using namespace orvan;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void CheckVersionRules(const std::string& strVersion) {
    const CFirmwareVersion firmware = ParseFirmwareVersion(strVersion);
    const int nMajor = firmware.m_nMajor;
    const int nMinor = firmware.m_nMinor;
    if (!firmware.m_bHasNumbers)
        FUZZ_CHECK(nMinor == 0);
    // The same text parsed again gives the same firmware.
    const CFirmwareVersion again = ParseFirmwareVersion(strVersion);
    FUZZ_CHECK(again.m_nMajor == nMajor && again.m_nMinor == nMinor &&
               again.m_bOldFirmware == firmware.m_bOldFirmware &&
               again.m_bNoSsidBroadcast == firmware.m_bNoSsidBroadcast);

    // Firmware older than 1.4 never has the SSID broadcast switch.
    if (firmware.m_bOldFirmware)
        FUZZ_CHECK(firmware.m_bNoSsidBroadcast);
    FUZZ_CHECK(firmware.m_bOldFirmware == (nMajor < 1 || (nMajor == 1 && nMinor < 4)));
    // The list decides from the two numbers alone: the same generation.
    FUZZ_CHECK(IsOldFirmware(nMajor, nMinor) == firmware.m_bOldFirmware);
    FUZZ_CHECK(firmware.IsNew() == !firmware.m_bOldFirmware);

    FUZZ_CHECK(CanChangeSetting(ESettingField::Essid, firmware));
    FUZZ_CHECK(CanChangeSetting(ESettingField::Channel, firmware));
    FUZZ_CHECK(CanChangeSetting(ESettingField::ApName, firmware) == firmware.IsNew());
    FUZZ_CHECK(CanChangeSetting(ESettingField::Dhcp, firmware) == firmware.IsNew());
    FUZZ_CHECK(CanChangeSetting(ESettingField::SsidBroadcast, firmware) ==
               !firmware.m_bNoSsidBroadcast);
    FUZZ_CHECK(Supports128BitWep(firmware) == firmware.IsNew());
    FUZZ_CHECK(SupportsMacAccessControl(firmware) == firmware.IsNew());
    FUZZ_CHECK(SupportsPassword(firmware) == firmware.IsNew());

    // Only old 1.x firmware refuses an image, and only one of a later minor version.
    for (int nImageMinor = 0; nImageMinor <= 9; ++nImageMinor) {
        const bool bRefused = !firmware.TakesImageMinor(nImageMinor);
        FUZZ_CHECK(bRefused == (nMajor == 1 && firmware.m_bOldFirmware && nImageMinor > nMinor));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);

    const std::string strVersion = ExtractVersion(strText);
    FUZZ_CHECK(strVersion.size() <= strText.size());
    for (char c : strVersion)
        FUZZ_CHECK(!IsBlank(c) && c != ')');
    if (!strVersion.empty()) {
        const std::size_t nOpen = strText.find('(');
        FUZZ_CHECK(nOpen != std::string::npos && nOpen > 0);
        FUZZ_CHECK(strText.find(strVersion, nOpen) != std::string::npos);
    }

    CheckVersionRules(strVersion);
    CheckVersionRules(strText);
    return 0;
}
