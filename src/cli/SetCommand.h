#pragma once

#include <string>

#include "cli/Command.h"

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

private:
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
};

} // namespace orvan::cli
