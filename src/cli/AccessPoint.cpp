// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AccessPoint.h"

#include <nlohmann/json.hpp>

#include "cli/ExitStatus.h"
#include "cli/PlanOutput.h"
#include "cli/TextOutput.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/SettingsRules.h"
#include "words/Words.h"

namespace orvan::cli {

// Builds the session from the context's front end, network settings and timings, then sets
// plan-only mode and the journal before checking readiness. On failure the session is dropped,
// nStatus takes the status context.Fail returned and the result is null; on success nStatus is
// left as it was.
std::unique_ptr<CSession> CreateSession(CCliContext& context, int& nStatus) {
    auto pSession = std::make_unique<CSession>(context.FrontEnd(), context.NetworkSettings(),
                                               context.Timings());
    pSession->SetPlanOnly(context.Options().bDryRun);
    pSession->SetJournal(context.JournalSettings());
    if (!pSession->IsReady()) {
        // The manager's own message, in the detail, says what failed and where it looked.
        nStatus = context.Fail(EFailure::NotReady,
                               "The SNMP library or the MIB file could not be loaded.");
        return nullptr;
    }
    return pSession;
}

// Any check result other than Ok, whatever its reason, is reported as InvalidAddress with the same
// sentence.
int CheckAccessPointAddress(CCliContext& context, const std::string& strAddress) {
    // The open-by-address prompt's ranges: no network, broadcast or multicast address. A
    // fleet's worker judges it by the mask the access point was found with.
    if (CheckAddressInSubnet(strAddress, context.Environment().strSubnetMask) != ERuleCheck::Ok)
        return context.Fail(EFailure::InvalidAddress,
                            "ADDR is not an access point address: expected a dotted IPv4 address "
                            "such as 192.0.2.20.");
    return EXIT_DONE;
}

std::string FirmwareSentence(const std::string& strAddress, const std::string& strVersion,
                             const std::string& strWhat) {
    return "The access point at " + strAddress + " has firmware " +
           (strVersion.empty() ? std::string("of an unknown version")
                               : TerminalDeviceText(strVersion)) +
           ", which cannot " + strWhat + ".";
}

CAccessPoint::CAccessPoint(CCliContext& context) : m_context(context) {}

CAccessPoint::~CAccessPoint() = default;

bool CAccessPoint::CanGivePassword() const {
    return m_context.HasPasswordSource();
}

bool CAccessPoint::KnowsPasswordWithoutAsking() const {
    return m_context.HasPasswordWithoutPrompt();
}

// The context stores in m_nPasswordStatus why it gave no password; Open resets that to EXIT_DONE
// before opening and reads it after a cancel.
std::optional<std::string> CAccessPoint::Password(const std::string& strAddress) {
    return m_context.ReadPassword(strAddress, m_nPasswordStatus);
}

// The held report is built once, whichever case is taken, and is passed on in every case except
// the silent access point asked with a password.
int CAccessPoint::Fail(const COutcome& outcome, const std::string& strSentence) {
    // A write that failed part-way says what the access point holds now, when it was read.
    const nlohmann::ordered_json held = HeldReport(outcome);
    // ExitStatusOf picks the wording, so a refused password and a silent access point get their
    // own sentences, whatever strSentence says.
    switch (ExitStatusOf(outcome)) {
    case EXIT_PASSWORD_REFUSED:
        return m_context.Fail(outcome, WithHeld(FailureText(EFailure::PasswordRefused), outcome),
                              held);
    case EXIT_NO_ANSWER:
        // Most agents drop a request whose community they do not know: a wrong password
        // looks like a silent access point.
        if (outcome.m_eFailure == EFailure::NoAnswerWithPassword)
            return m_context.Fail(outcome, "The access point at " + m_strAddress +
                                               " did not answer. Some access points do not "
                                               "answer a wrong password at all: check the "
                                               "password too.");
        return m_context.Fail(
            outcome, WithHeld("The access point at " + m_strAddress + " did not answer.", outcome),
            held);
    default:
        return m_context.Fail(
            outcome, WithHeld(strSentence.empty() ? OutcomeText(outcome) : strSentence, outcome),
            held);
    }
}

// The address is stored, in this object and in the context, before it is checked, so even a
// refused address is named in what the context reports.
int CAccessPoint::Open(const std::string& strAddress, EAccess eAccess,
                       const FirmwareCheck& fnCheck) {
    m_strAddress = strAddress;
    m_context.SetAddress(strAddress);
    int nStatus = CheckAccessPointAddress(m_context, strAddress);
    if (nStatus != EXIT_DONE)
        return nStatus;
    // Each Open replaces the previous session; Session() and Firmware() dereference it, so they
    // may only be used after an Open that returned EXIT_DONE.
    m_pSession = CreateSession(m_context, nStatus);
    if (!m_pSession)
        return nStatus;

    COpenRequest request;
    request.m_strAddress = strAddress;
    request.m_strSubnetMask = m_context.Environment().strSubnetMask;
    // A dry run sends only reads: the write check is a set request.
    request.m_eAccess = m_context.Options().bDryRun ? EAccess::Read : eAccess;
    std::string strCannot;
    // The lambda captures strCannot by reference and keeps the last refusal text; it lives only as
    // long as request, which is used before this method returns. Without fnCheck no firmware check
    // is made.
    if (fnCheck)
        request.m_fnFirmwareAllows = [&](const CFirmwareVersion& firmware) {
            const std::optional<std::string> cannot = fnCheck(firmware);
            strCannot = cannot.value_or(std::string());
            return !cannot;
        };
    m_nPasswordStatus = EXIT_DONE;
    const COpenOutcome outcome = OpenAccessPoint(*m_pSession, request, *this);
    if (outcome.m_bOk)
        return EXIT_DONE;
    // No password: the source said why.
    if (outcome.m_bCancelled && m_nPasswordStatus != EXIT_DONE)
        return m_nPasswordStatus;
    // strCannot was filled by the lambda when fnCheck refused the firmware.
    if (outcome.m_eFailure == EFailure::NeedsOtherFirmware)
        return m_context.Fail(
            outcome, FirmwareSentence(strAddress, outcome.m_strFirmwareVersion, strCannot));
    // Only an unconfirmed write check that maps to EXIT_FAILED gets this sentence; other statuses
    // for it go through Fail.
    if (outcome.IsUnconfirmed(EStep::WriteCheck) && ExitStatusOf(outcome) == EXIT_FAILED)
        return m_context.Fail(outcome, "The access point at " + strAddress +
                                           " did not confirm that the password may change "
                                           "its settings.");
    // No sentence is given, so the default case falls back to the outcome's own text.
    return Fail(outcome);
}

} // namespace orvan::cli
