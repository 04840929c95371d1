// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CliEnvironment.h"
#include "cli/ExitStatus.h"
#include "cli/TerminalFrontEnd.h"
#include "common/NetworkSettings.h"
#include "common/Timings.h"
#include "operations/Outcome.h"
#include "operations/Session.h"
#include "rules/DeviceText.h"

// Everything a command needs besides its own options: the output streams, the global
// options, the environment, the front end the core talks to, and the one way a command
// reports that it failed.

namespace orvan::cli {

inline constexpr const char* PROGRAM_NAME = "orvanap-cli";

// How a command failed, as Fail reported it: what a fleet's row shows of the access point.
struct CCliFailure {
    int m_nStatus = 0;
    std::string m_strCode; // the kind's stable code, as --json prints it
    std::string m_strText; // the sentence with its detail, as written
};

// The options every command takes.
struct CGlobalOptions {
    int nPort = CNetworkSettings{}.nAgentPort;
    int nTftpPort = CNetworkSettings{}.nTftpPort;
    std::string strDiscoveryAddress = CNetworkSettings{}.strDiscoveryAddress;
    std::vector<std::string> interfaces; // --interface, in the order given
    bool bJson = false;
    std::string strPasswordFile;
    // --dry-run: every write stops after its plan, which is printed; only reads are sent.
    bool bDryRun = false;
    // --no-journal: writes take no snapshot first; --journal-keep: snapshots kept per
    // access point.
    bool bNoJournal = false;
    int nJournalKeep = CJournalSettings{}.m_nKeep;
};

class CCliContext {
public:
    CCliContext(std::ostream& out, std::ostream& err, const CCliEnvironment& environment);

    std::ostream& Out() { return m_out; }
    std::ostream& Err() { return m_err; }
    CGlobalOptions& Options() { return m_options; }
    const CCliEnvironment& Environment() const { return m_environment; }
    CTerminalFrontEnd& FrontEnd() { return m_frontEnd; }
    bool Json() const { return m_options.bJson; }

    CNetworkSettings NetworkSettings() const;
    // Where writes keep their snapshots, as the options say.
    CJournalSettings JournalSettings() const;
    const CTimings& Timings() const { return m_timings; }

    // Writes one sentence to standard error, with the diagnostics the core showed since
    // the last report as its detail, and returns the kind's exit status. With --json,
    // standard output gets the failure as an object too: its kind's stable "error" code, the
    // address it concerns, the status and the sentence, with the members of extra (the plan
    // and the read-back of a write that was not taken).
    int Fail(CFailureKind kind, const std::string& strSentence,
             const nlohmann::ordered_json& extra = nlohmann::ordered_json::object());
    // The same for an operation that failed: its kind, and the status its kind and the
    // exchange that failed give (ExitStatusOf); a question answered No is Declined.
    int Fail(const COutcome& outcome, const std::string& strSentence,
             const nlohmann::ordered_json& extra = nlohmann::ordered_json::object());
    // The same with a list after the sentence (the items a write did not take): each on a
    // line of its own on standard error, indented; "; " between them where the failure is
    // one line (the JSON object, a fleet's row).
    int Fail(const COutcome& outcome, const std::string& strSentence,
             const std::vector<std::string>& lines, const nlohmann::ordered_json& extra);
    // Every failure reported from here on has at least this status (diff: 2, so that a
    // failure is never taken for "different").
    void SetMinimumFailStatus(int nStatus) { m_nMinimumFailStatus = nStatus; }
    // The access point the command works on, for the failure's JSON object.
    void SetAddress(const std::string& strAddress) { m_strAddress = strAddress; }
    // A command printed its JSON result: a failure after it adds no second document.
    void JsonPrinted(const nlohmann::ordered_json& value);
    // A dry run printed this plan (a fleet's table shows it).
    void PlanShown(std::shared_ptr<const CPlan> pPlan) { m_pLastPlan = std::move(pPlan); }
    const std::shared_ptr<const CPlan>& LastPlan() const { return m_pLastPlan; }
    // The last failure reported and the last JSON value printed, if any.
    const std::optional<CCliFailure>& LastFailure() const { return m_lastFailure; }
    const std::optional<nlohmann::ordered_json>& LastJson() const { return m_lastJson; }
    // What the core showed while a command succeeded: warnings to standard error.
    void ReportWarnings();
    // Drops what the core showed about requests whose failure was expected (what old
    // firmware does not have).
    void DiscardMessages();

    // A progress line on a terminal; nothing otherwise.
    void Progress(const std::string& strLine);
    void EndProgress();

    // The access point's password (Latin-1): --password-file, ORVANAP_PASSWORD, or a
    // prompt on a terminal. Nothing (after reporting why, status in nStatus) when none is
    // available or it breaks the password rule.
    std::optional<std::string> ReadPassword(const std::string& strAddress, int& nStatus);
    // Whether ReadPassword has a file, ORVANAP_PASSWORD or a terminal to read from.
    bool HasPasswordSource() const;
    // Whether ReadPassword reads a file or ORVANAP_PASSWORD (a fleet's worker gets its
    // password there), not the terminal.
    bool HasPasswordWithoutPrompt() const;

    // Text typed for an access point (UTF-8, the terminal's encoding) as the Latin-1 it
    // keeps. Nothing, after a failure of the given kind that names strSubject ("The SSID",
    // "The password in FILE"), when it is not UTF-8 or holds a character beyond Latin-1.
    std::optional<std::string> Latin1Input(std::string_view strInput, const std::string& strSubject,
                                           CFailureKind kind, int& nStatus);
    // The same, then the field's rule (length, characters, empty).
    std::optional<std::string> DeviceTextInput(EDeviceTextField eField, std::string_view strInput,
                                               const std::string& strSubject, CFailureKind kind,
                                               int& nStatus);

private:
    int Report(int nStatus, const char* pszCode, const std::string& strSentence,
               const std::vector<std::string>& lines, const nlohmann::ordered_json& extra);

    std::ostream& m_out;
    std::ostream& m_err;
    const CCliEnvironment& m_environment;
    CGlobalOptions m_options;
    CTimings m_timings;
    CTerminalFrontEnd m_frontEnd;
    bool m_bProgressShown = false;
    std::string m_strAddress;
    bool m_bJsonPrinted = false;
    int m_nMinimumFailStatus = 0;
    std::shared_ptr<const CPlan> m_pLastPlan;
    std::optional<CCliFailure> m_lastFailure;
    std::optional<nlohmann::ordered_json> m_lastJson;
};

// The sentence with the detail in parentheses before its final period.
std::string WithDetail(const std::string& strSentence, const std::string& strDetail);

// Why a device text broke its field's rule: "The SSID is longer than 31 characters."
std::string DeviceTextSentence(EDeviceTextField eField, ERuleCheck eCheck,
                               const std::string& strSubject);

} // namespace orvan::cli
