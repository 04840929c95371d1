#include "cli/AccessPoint.h"

#include "cli/ExitStatus.h"
#include "cli/TextOutput.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/SettingsRules.h"

namespace orvan::cli {

std::unique_ptr<CSnmpManager> CreateManager(CCliContext& context, int& nStatus) {
    auto pManager = std::make_unique<CSnmpManager>(context.FrontEnd(), context.NetworkSettings(),
                                                   context.Timings());
    if (pManager->GetState() == SNMP_STATE_NO_COMPONENT) {
        // The manager's own message, in the detail, says what failed and where it looked.
        nStatus =
            context.Fail(EXIT_FAILED, "The SNMP library or the MIB file could not be loaded.");
        return nullptr;
    }
    return pManager;
}

int CheckAccessPointAddress(CCliContext& context, const std::string& strAddress) {
    // The open-by-address prompt's ranges: no network, broadcast or multicast address.
    if (CheckAddress(strAddress, EAddressField::OpenAddress) != ERuleCheck::Ok)
        return context.Fail(EXIT_USAGE, "ADDR is not an access point address: expected a dotted "
                                        "IPv4 address such as 192.0.2.20.");
    return EXIT_DONE;
}

CAccessPoint::CAccessPoint(CCliContext& context) : m_context(context) {}

CAccessPoint::~CAccessPoint() = default;

std::string CAccessPoint::FirmwareVersion() const {
    return m_pManager ? ExtractVersion(m_pManager->GetSysDescr()) : std::string();
}

int CAccessPoint::FailOperation(const std::string& strSentence) {
    const int nStatus = ExitStatusOfSnmpError(m_pManager->GetLastError());
    if (nStatus == EXIT_PASSWORD_REFUSED)
        return m_context.Fail(nStatus, LoadString(IDS_PASSWORD_REFUSED));
    if (nStatus == EXIT_NO_ANSWER)
        return m_context.Fail(nStatus, "The access point at " + m_strAddress + " did not answer.");
    return m_context.Fail(nStatus, strSentence);
}

std::string CAccessPoint::FirmwareSentence(const std::string& strWhat) const {
    const std::string strVersion = FirmwareVersion();
    // The version is what the access point says it is: shown escaped and cut.
    return "The access point at " + m_strAddress + " has firmware " +
           (strVersion.empty() ? std::string("of an unknown version")
                               : TerminalDeviceText(strVersion)) +
           ", which cannot " + strWhat + ".";
}

int CAccessPoint::Open(const std::string& strAddress, EAccess eAccess,
                       const FirmwareCheck& fnCheck) {
    m_strAddress = strAddress;
    int nStatus = CheckAccessPointAddress(m_context, strAddress);
    if (nStatus != EXIT_DONE)
        return nStatus;
    m_pManager = CreateManager(m_context, nStatus);
    if (!m_pManager)
        return nStatus;

    // The firmware decides the community; the read community tells it without the
    // password, as discovery does in the list.
    const CNetworkSettings settings = m_context.NetworkSettings();
    bool bKnown = m_pManager->ConnectToAgent(strAddress, settings.strDiscoveryCommunity);
    m_context.DiscardMessages();
    if (!bKnown) {
        const int nError = m_pManager->GetLastError();
        if (nError == SNMP_RESULT_TIMEOUT)
            return FailOperation({});
        // An access point that refuses the read community is opened with the password
        // and its firmware checked once it answers.
        if (nError != SNMP_RESULT_REFUSED)
            return m_context.Fail(ExitStatusOfSnmpError(nError), LoadString(IDS_CONNECT_FAILED));
    }
    if (bKnown) {
        m_firmware = ParseFirmwareVersion(FirmwareVersion());
    } else {
        // Until it answers it is taken for new firmware: it gets the password.
        m_firmware = CFirmwareVersion{};
        m_firmware.m_bOldFirmware = false;
        m_firmware.m_bNoSsidBroadcast = false;
    }
    if (bKnown && fnCheck && (nStatus = fnCheck(m_firmware)) != EXIT_DONE)
        return nStatus;

    std::string strCommunity = settings.strDefaultCommunity;
    if (m_firmware.IsNew()) {
        std::optional<std::string> password = m_context.ReadPassword(strAddress, nStatus);
        if (!password)
            return nStatus;
        strCommunity = std::move(*password);
    }
    m_context.FrontEnd().AddSecret(strCommunity);
    if (!m_pManager->ConnectToAgent(strAddress, strCommunity))
        return FailOperation(LoadString(IDS_CONNECT_FAILED));
    if (!bKnown) {
        m_firmware = ParseFirmwareVersion(FirmwareVersion());
        if (fnCheck && (nStatus = fnCheck(m_firmware)) != EXIT_DONE)
            return nStatus;
    }
    if (eAccess == EAccess::Write && m_pManager->CheckWriteAccess() == 0)
        return FailOperation("The access point at " + strAddress +
                             " did not confirm that the password may change its settings.");
    m_context.DiscardMessages();
    return EXIT_DONE;
}

} // namespace orvan::cli
