#include "cli/CliContext.h"

#include "cli/ExitStatus.h"
#include "cli/SecretInput.h"
#include "snmp/SnmpManager.h"

namespace orvan::cli {

int ExitStatusOfSnmpError(int nLastError) {
    switch (nLastError) {
    case SNMP_RESULT_REFUSED:
        return EXIT_PASSWORD_REFUSED;
    case SNMP_RESULT_TIMEOUT:
        return EXIT_NO_ANSWER;
    default:
        return EXIT_FAILED;
    }
}

namespace {

std::string WithoutFinalPeriod(std::string strText) {
    while (!strText.empty() && (strText.back() == '.' || strText.back() == ' '))
        strText.pop_back();
    return strText;
}

} // namespace

std::string WithDetail(const std::string& strSentence, const std::string& strDetail) {
    if (strDetail.empty())
        return strSentence;
    return WithoutFinalPeriod(strSentence) + " (" + WithoutFinalPeriod(strDetail) + ").";
}

CCliContext::CCliContext(std::ostream& out, std::ostream& err, const CCliEnvironment& environment)
    : m_out(out), m_err(err), m_environment(environment),
      m_timings(environment.bFastTimings ? ShortTimings() : DefaultTimings()),
      m_frontEnd(environment, err) {}

CNetworkSettings CCliContext::NetworkSettings() const {
    CNetworkSettings settings;
    settings.nAgentPort = m_options.nPort;
    settings.nTftpPort = m_options.nTftpPort;
    settings.strDiscoveryAddress = m_options.strDiscoveryAddress;
    return settings;
}

int CCliContext::Fail(int nStatus, const std::string& strSentence) {
    EndProgress();
    std::string strDetail;
    for (const CCoreMessage& message : m_frontEnd.TakeMessages()) {
        if (message.IsInformation() || message.strText.empty() ||
            WithoutFinalPeriod(message.strText) == WithoutFinalPeriod(strSentence) ||
            strDetail.find(WithoutFinalPeriod(message.strText)) != std::string::npos)
            continue;
        strDetail += (strDetail.empty() ? "" : "; ") + WithoutFinalPeriod(message.strText);
    }
    // A refused password and a silent access point need no more than the sentence.
    if (nStatus == EXIT_PASSWORD_REFUSED || nStatus == EXIT_NO_ANSWER)
        strDetail.clear();
    m_err << PROGRAM_NAME << ": " << m_frontEnd.Redact(WithDetail(strSentence, strDetail))
          << std::endl;
    return nStatus;
}

void CCliContext::ReportWarnings() {
    EndProgress();
    for (const CCoreMessage& message : m_frontEnd.TakeMessages()) {
        if (message.IsInformation() || message.strText.empty())
            continue;
        m_err << PROGRAM_NAME << ": warning: " << m_frontEnd.Redact(message.strText) << std::endl;
    }
}

void CCliContext::DiscardMessages() {
    m_frontEnd.TakeMessages();
}

void CCliContext::Progress(const std::string& strLine) {
    if (!m_environment.bTerminalOutput)
        return;
    // Carriage return, the line, then clear what an earlier longer line left.
    m_err << '\r' << strLine << "\x1b[K" << std::flush;
    m_bProgressShown = true;
}

void CCliContext::EndProgress() {
    if (!m_bProgressShown)
        return;
    m_err << "\r\x1b[K" << std::flush;
    m_bProgressShown = false;
}

std::optional<std::string> CCliContext::ReadPassword(const std::string& strAddress, int& nStatus) {
    std::optional<std::string> password;
    if (!m_options.strPasswordFile.empty()) {
        std::string strLine;
        std::string strError;
        if (!ReadFirstLine(m_options.strPasswordFile, strLine, strError)) {
            nStatus =
                Fail(EXIT_USAGE,
                     "The file given to --password-file could not be read: " + strError + ".");
            return std::nullopt;
        }
        password = std::move(strLine);
    } else if (m_environment.oPassword) {
        password = m_environment.oPassword;
    } else if (m_environment.bTerminalInput && m_environment.fnReadSecret) {
        EndProgress();
        password = m_environment.fnReadSecret("Password for " + strAddress + ": ");
        if (!password) {
            nStatus = Fail(EXIT_USAGE, "No password was typed.");
            return std::nullopt;
        }
    } else {
        nStatus = Fail(EXIT_USAGE, "The access point at " + strAddress +
                                       " needs its password: give --password-file FILE, set "
                                       "ORVANAP_PASSWORD, or run on a terminal.");
        return std::nullopt;
    }
    m_frontEnd.AddSecret(*password);
    return password;
}

} // namespace orvan::cli
