// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "rules/FieldFact.h"
#include "domain/ApRecords.h"
#include "rules/FirmwareRules.h"

namespace CLI {
class Option;
}

namespace orvan::cli {

// set ADDR [--name T] [--ssid T] [--channel N] [--rts N] [--ip A] [--mask A] [--gateway A]
// [--dhcp on|off] [--ssid-broadcast on|off]: what the settings dialog's Apply does with
// the values given, checked as the dialog checks them; then the access point restarts.
class CSetCommand : public CCommand {
public:
    CLI::App* Register(CLI::App& app) override;
    int Execute(CCliContext& context) override;
    std::unique_ptr<CCommand> Clone() const override {
        return std::make_unique<CSetCommand>(*this);
    }
    void SetTarget(const std::string& strAddress, const std::string& strFile) override {
        m_strAddress = strAddress;
        (void)strFile;
    }

private:
    // An option of a setting: the field it changes and the words that name it.
    struct CFieldOption {
        const CLI::Option* pOption;
        ESettingField eField;
        const char* pszJsonName;
        const char* pszLabel; // "SSID", "access point name"
        const char* pszWhat;  // what the firmware may not be able to do
    };
    std::vector<CFieldOption> Fields() const;

    // The name and the SSID as the access point keeps them (Latin-1), then the settings'
    // check (CheckSettingsFields) on every value given that needs no access point;
    // EXIT_DONE or the usage error reported.
    int CheckTypedValues(CCliContext& context);
    // The values given put into the settings read (or into an empty record, for the check).
    void PutGiven(CAPConfig& config) const;
    // The command line's words for the field the check refused, naming its option.
    std::string FieldSentence(const CFieldFact& fact, const CAPConfig& config) const;

    std::string m_strAddress;
    std::string m_strName;
    std::string m_strSsid;
    long long m_nChannel = 0;
    long long m_nRtsThreshold = 0;
    std::string m_strIpAddress;
    std::string m_strIpMask;
    std::string m_strGateway;
    std::string m_strDhcp;
    std::string m_strSsidBroadcast;

    CLI::Option* m_pName = nullptr;
    CLI::Option* m_pSsid = nullptr;
    CLI::Option* m_pChannel = nullptr;
    CLI::Option* m_pRts = nullptr;
    CLI::Option* m_pIpAddress = nullptr;
    CLI::Option* m_pIpMask = nullptr;
    CLI::Option* m_pGateway = nullptr;
    CLI::Option* m_pDhcp = nullptr;
    CLI::Option* m_pSsidBroadcast = nullptr;

    std::optional<std::string> m_oSsidLatin1;
    std::optional<std::string> m_oNameLatin1;
};

} // namespace orvan::cli
