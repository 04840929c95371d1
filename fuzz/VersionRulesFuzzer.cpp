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
    int nMajor = -7;
    int nMinor = -7;
    const bool bBoth = ParseVersionNumbers(strVersion, nMajor, nMinor);
    if (!bBoth)
        FUZZ_CHECK(nMinor == 0);
    const CFirmwareVersion version = ParseFirmwareVersion(strVersion);
    FUZZ_CHECK(version.m_nMajor == nMajor && version.m_nMinor == nMinor);

    const CFirmwareFlags flags = FirmwareFlagsFromVersion(strVersion);
    // Firmware older than 1.4 never has the SSID broadcast switch.
    if (flags.bOldFirmware)
        FUZZ_CHECK(flags.bNoSsidBroadcast);
    FUZZ_CHECK(flags.bOldFirmware == (nMajor < 1 || (nMajor == 1 && nMinor < 4)));

    const CFirmwareGates gates = FirmwareGatesOf(strVersion);
    FUZZ_CHECK(gates.m_bOldFirmware == flags.bOldFirmware);
    FUZZ_CHECK(gates.m_bNoSsidBroadcast == flags.bNoSsidBroadcast);
    FUZZ_CHECK(IsNewFirmware(strVersion) == !flags.bOldFirmware);
    FUZZ_CHECK(HasNoSsidBroadcast(strVersion) == flags.bNoSsidBroadcast);
    FUZZ_CHECK(CanChangeSetting(ESettingField::Essid, gates));
    FUZZ_CHECK(CanChangeSetting(ESettingField::Channel, gates));
    FUZZ_CHECK(CanChangeSetting(ESettingField::ApName, gates) == !flags.bOldFirmware);
    FUZZ_CHECK(CanChangeSetting(ESettingField::Dhcp, gates) == !flags.bOldFirmware);
    FUZZ_CHECK(CanChangeSetting(ESettingField::SsidBroadcast, gates) == !flags.bNoSsidBroadcast);
    FUZZ_CHECK(Supports128BitWep(gates) == !flags.bOldFirmware);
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
