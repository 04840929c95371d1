// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliContext.h"

#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/SecretInput.h"
#include "cli/TextOutput.h"
#include "res/StringTable.h"
#include "res/resource.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace orvan::cli {

namespace {

// Strips every trailing period and space, not just one: "Done. ." becomes "Done".
std::string WithoutFinalPeriod(std::string strText) {
    while (!strText.empty() && (strText.back() == '.' || strText.back() == ' '))
        strText.pop_back();
    return strText;
}

} // namespace

// Puts the detail in parentheses before a single final period: ("Write failed.", "timed out.")
// gives "Write failed (timed out).". An empty detail returns the sentence untouched.
std::string WithDetail(const std::string& strSentence, const std::string& strDetail) {
    if (strDetail.empty())
        return strSentence;
    return WithoutFinalPeriod(strSentence) + " (" + WithoutFinalPeriod(strDetail) + ").";
}

// The SSID-empty sentence comes from the string table. The too-long sentences take their limit
// from DeviceTextRule of eField. Every other check, whatever it is, is reported as a control
// character, so a new ERuleCheck needs its own case here.
std::string DeviceTextSentence(EDeviceTextField eField, ERuleCheck eCheck,
                               const std::string& strSubject) {
    switch (eCheck) {
    case ERuleCheck::SsidEmpty:
        return LoadString(IDS_SSID_EMPTY);
    case ERuleCheck::PassPhraseEmpty:
        return strSubject + " is empty.";
    case ERuleCheck::SsidTooLong:
    case ERuleCheck::ApNameTooLong:
    case ERuleCheck::PasswordTooLong:
    case ERuleCheck::PassPhraseTooLong:
        return strSubject + " is longer than " +
               std::to_string(DeviceTextRule(eField).m_nMaxChars) + " characters.";
    default:
        return strSubject +
               " holds a control character (a tab, a line break, an escape...): an access "
               "point takes printable characters only.";
    }
}

// Explicit timings in the environment win; otherwise bFastTimings picks the short set; otherwise
// the defaults are used. The front end is handed err.
CCliContext::CCliContext(std::ostream& out, std::ostream& err, const CCliEnvironment& environment)
    : m_out(out), m_err(err), m_environment(environment),
      m_timings(environment.oTimings       ? *environment.oTimings
                : environment.bFastTimings ? ShortTimings()
                                           : DefaultTimings()),
      m_frontEnd(environment, err) {}

// Copies the global options, so it gives parsed values only when called after RunCli has parsed
// the command line.
CNetworkSettings CCliContext::NetworkSettings() const {
    CNetworkSettings settings;
    settings.nAgentPort = m_options.nPort;
    settings.nTftpPort = m_options.nTftpPort;
    settings.strDiscoveryAddress = m_options.strDiscoveryAddress;
    settings.discoveryInterfaces = m_options.interfaces;
    return settings;
}

CJournalSettings CCliContext::JournalSettings() const {
    // Without snapshots the journal is still read: history, diff and undo.
    CJournalSettings journal = DefaultJournalSettings();
    journal.m_bEnabled = !m_options.bNoJournal;
    journal.m_nKeep = m_options.nJournalKeep;
    return journal;
}

// A failure with no outcome behind it: the kind alone gives both the exit status and the JSON
// code, and there are no extra lines.
int CCliContext::Fail(CFailureKind kind, const std::string& strSentence,
                      const nlohmann::ordered_json& extra) {
    return Report(kind.ExitStatus(), kind.Code(), strSentence, {}, extra);
}

int CCliContext::Fail(const COutcome& outcome, const std::string& strSentence,
                      const nlohmann::ordered_json& extra) {
    return Fail(outcome, strSentence, {}, extra);
}

// An outcome that was cancelled without any failure is reported with the code Declined. The exit
// status still comes from ExitStatusOf(outcome) in every case.
int CCliContext::Fail(const COutcome& outcome, const std::string& strSentence,
                      const std::vector<std::string>& lines, const nlohmann::ordered_json& extra) {
    const CFailureKind kind = outcome.m_eFailure == EFailure::None && outcome.m_bCancelled
                                  ? CFailureKind(ECliFailure::Declined)
                                  : CFailureKind(outcome.m_eFailure);
    return Report(ExitStatusOf(outcome), kind.Code(), strSentence, lines, extra);
}

// A nonzero status is raised to at least m_nMinimumFailStatus; a zero status stays zero.
int CCliContext::Report(int nStatus, const char* pszCode, const std::string& strSentence,
                        const std::vector<std::string>& lines,
                        const nlohmann::ordered_json& extra) {
    if (nStatus != 0)
        nStatus = std::max(nStatus, m_nMinimumFailStatus);
    // Clears the progress line first, so the message does not land on top of it.
    EndProgress();
    // The operations report through outcomes only: what the core shows is its own
    // diagnostics, which say why.
    std::string strDetail;
    // Drains the front end's messages: information and empty texts are dropped, and the rest are
    // joined with "; " into the parenthesised detail.
    for (const CCoreMessage& message : m_frontEnd.TakeMessages()) {
        if (message.IsInformation() || message.strText.empty())
            continue;
        strDetail += (strDetail.empty() ? "" : "; ") + WithoutFinalPeriod(message.strText);
    }
    // A message may quote a path, an argument or what an access point sent: escaped.
    std::string strText = m_frontEnd.Redact(WithDetail(strSentence, strDetail));
    m_err << PROGRAM_NAME << ": " << TerminalText(strText) << '\n';
    // Each escaped on its own: a line break inside one is never taken for the next.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string strLine = m_frontEnd.Redact(lines[i]);
        m_err << "  " << TerminalText(strLine) << '\n';
        strText += (i == 0 ? " " : "; ") + strLine;
    }
    m_err.flush();
    // Recorded in every case, with or without --json.
    m_lastFailure = CCliFailure{nStatus, pszCode, strText};
    // At most one JSON object is printed per context: once JsonPrinted has run, a failure goes to
    // stderr only. Keys in extra never replace error, address, status or message. The address is
    // null while none is set.
    if (Json() && !m_bJsonPrinted) {
        nlohmann::ordered_json failure = {{"error", pszCode},
                                          {"address", m_strAddress.empty()
                                                          ? nlohmann::ordered_json(nullptr)
                                                          : nlohmann::ordered_json(m_strAddress)},
                                          {"status", nStatus},
                                          {"message", JsonOutsideText(strText)}};
        for (const auto& [strKey, value] : extra.items())
            if (!failure.contains(strKey))
                failure[strKey] = value;
        PrintJson(*this, failure);
    }
    return nStatus;
}

// Called by PrintJson and the like; blocks any later JSON failure object and keeps the value
// printed.
void CCliContext::JsonPrinted(const nlohmann::ordered_json& value) {
    m_bJsonPrinted = true;
    m_lastJson = value;
}

// Like the detail in Report, but each message is printed on its own warning line and the messages
// are consumed.
void CCliContext::ReportWarnings() {
    EndProgress();
    for (const CCoreMessage& message : m_frontEnd.TakeMessages()) {
        if (message.IsInformation() || message.strText.empty())
            continue;
        m_err << PROGRAM_NAME << ": warning: " << TerminalText(m_frontEnd.Redact(message.strText))
              << std::endl;
    }
}

// Drops pending messages, so the next Report does not attach them as detail.
void CCliContext::DiscardMessages() {
    m_frontEnd.TakeMessages();
}

// Progress is shown only when the output is a terminal, since it relies on '\r' and an escape
// sequence.
void CCliContext::Progress(const std::string& strLine) {
    if (!m_environment.bTerminalOutput)
        return;
    // Carriage return, the line, then clear what an earlier longer line left.
    m_err << '\r' << strLine << "\x1b[K" << std::flush;
    m_bProgressShown = true;
}

// Writes nothing unless a progress line is showing.
void CCliContext::EndProgress() {
    if (!m_bProgressShown)
        return;
    m_err << "\r\x1b[K" << std::flush;
    m_bProgressShown = false;
}

// On failure, nStatus receives the result of Fail and nullopt is returned. On success nStatus is
// left as it was.
std::optional<std::string> CCliContext::Latin1Input(std::string_view strInput,
                                                    const std::string& strSubject,
                                                    CFailureKind kind, int& nStatus) {
    CLatin1Text text = Latin1FromUtf8(strInput);
    if (text.m_eResult != ETextConversion::Ok) {
        nStatus = Fail(kind, strSubject + " " + RefusalClause(text) + ".");
        return std::nullopt;
    }
    return std::move(text.m_strText);
}

// Latin-1 conversion comes first, then the field's rule. Either refusal is reported with kind and
// strSubject.
std::optional<std::string> CCliContext::DeviceTextInput(EDeviceTextField eField,
                                                        std::string_view strInput,
                                                        const std::string& strSubject,
                                                        CFailureKind kind, int& nStatus) {
    std::optional<std::string> text = Latin1Input(strInput, strSubject, kind, nStatus);
    if (!text)
        return std::nullopt;
    const ERuleCheck eCheck = CheckDeviceText(eField, *text);
    if (eCheck != ERuleCheck::Ok) {
        nStatus = Fail(kind, DeviceTextSentence(eField, eCheck, strSubject));
        return std::nullopt;
    }
    return text;
}

// Mirrors the order in ReadPassword, branch by branch: file, environment, then a terminal prompt
// that needs both terminal input and a reader.
bool CCliContext::HasPasswordSource() const {
    return !m_options.strPasswordFile.empty() || m_environment.oPassword ||
           (m_environment.bTerminalInput && m_environment.fnReadSecret);
}

// Leaves out the terminal prompt, unlike HasPasswordSource.
bool CCliContext::HasPasswordWithoutPrompt() const {
    return !m_options.strPasswordFile.empty() || m_environment.oPassword.has_value();
}

// Sources are tried in a fixed order: --password-file, then the environment password, then the
// prompt. Without any of them the result is PasswordMissing. strSubject names the source in any
// later refusal.
std::optional<std::string> CCliContext::ReadPassword(const std::string& strAddress, int& nStatus) {
    std::optional<std::string> password;
    std::string strSubject;
    if (!m_options.strPasswordFile.empty()) {
        std::string strMessage;
        password = ReadSecretLine("--password-file", m_options.strPasswordFile, strMessage);
        if (!password) {
            nStatus = Fail(ECliFailure::SecretFileRefused, strMessage);
            return std::nullopt;
        }
        strSubject = "The password in " + m_options.strPasswordFile;
    } else if (m_environment.oPassword) {
        password = m_environment.oPassword;
        strSubject = "The password " + (m_environment.strPasswordOrigin.empty()
                                            ? std::string("in ORVANAP_PASSWORD")
                                            : m_environment.strPasswordOrigin);
    } else if (m_environment.bTerminalInput && m_environment.fnReadSecret) {
        // Clears the progress line so the prompt starts on a line of its own.
        EndProgress();
        password = m_environment.fnReadSecret("Password for " + strAddress + ": ");
        if (!password) {
            nStatus = Fail(ECliFailure::PasswordMissing, "No password was typed.");
            return std::nullopt;
        }
        strSubject = "The password typed";
    } else {
        nStatus = Fail(ECliFailure::PasswordMissing,
                       "The access point at " + strAddress +
                           " needs its password: give --password-file FILE, set "
                           "ORVANAP_PASSWORD, or run on a terminal.");
        return std::nullopt;
    }
    // The typed text is registered before it is checked, so a refusal that quotes it goes through
    // Redact with it known. The Latin-1 form is registered too, because its bytes can differ from
    // the UTF-8 input.
    m_frontEnd.AddSecret(*password);
    // The rule of the open prompt: what the change password dialog or passwd sets.
    std::optional<std::string> latin1 = DeviceTextInput(
        EDeviceTextField::Password, *password, strSubject, EFailure::PasswordInvalid, nStatus);
    if (latin1)
        m_frontEnd.AddSecret(*latin1);
    return latin1;
}

} // namespace orvan::cli
