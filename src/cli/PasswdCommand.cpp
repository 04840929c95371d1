// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PasswdCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/PlanOutput.h"
#include "cli/SecretInput.h"
#include "common/SecretMemory.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan::cli {

namespace {

// The command line's words for the new password's rule, as ChangePassword found it broken.
std::string NewPasswordSentence(ERuleCheck eCheck) {
    // Only the empty and too-long checks have sentences of their own; any other check in eCheck is
    // worded as the bad-character rule for the password field.
    switch (eCheck) {
    case ERuleCheck::PasswordEmpty:
        return LoadString(IDS_PASSWORD_EMPTY);
    case ERuleCheck::PasswordTooLong:
        return DeviceTextSentence(EDeviceTextField::Password, ERuleCheck::PasswordTooLong,
                                  "The new password");
    default:
        return DeviceTextSentence(EDeviceTextField::Password, ERuleCheck::DeviceTextBadChar,
                                  "The new password");
    }
}

} // namespace

std::optional<std::string> ReadNewPasswordFile(CCliContext& context, const std::string& strPath,
                                               int& nStatus) {
    std::string strMessage;
    // ReadSecretLine gives nothing when it refuses the file; value_or turns that into an empty
    // string, so strLine always exists for the wiper below.
    std::string strLine =
        ReadSecretLine("--new-password-file", strPath, strMessage).value_or(std::string());
    const CSecretWiper wiper(strLine);
    // A refusal is known by the message, not by the optional: a non-empty strMessage means the
    // file was refused, and its text never quotes the line.
    if (!strMessage.empty()) {
        nStatus = context.Fail(ECliFailure::SecretFileRefused, strMessage);
        return std::nullopt;
    }
    // Both forms are handed to the front end: the UTF-8 line here and the Latin-1 result below,
    // because their bytes differ for characters outside ASCII ("é" is C3 A9 in UTF-8, E9 in
    // Latin-1).
    context.FrontEnd().AddSecret(strLine);
    std::optional<std::string> latin1 =
        context.Latin1Input(strLine, "The new password in the file given to --new-password-file",
                            EFailure::PasswordInvalid, nStatus);
    // Latin1Input has already reported the failure and set nStatus; the caller only returns it.
    if (!latin1)
        return std::nullopt;
    context.FrontEnd().AddSecret(*latin1);
    return latin1;
}

std::optional<std::string> CheckTypedNewPassword(CCliContext& context, const std::string& strEntry,
                                                 const std::string& strConfirm, int& nStatus) {
    // Both typed copies are handed to the front end before either is converted, so each is known
    // even when the first conversion fails and returns early.
    context.FrontEnd().AddSecret(strEntry);
    context.FrontEnd().AddSecret(strConfirm);
    std::optional<std::string> latin1Entry =
        context.Latin1Input(strEntry, "The new password", EFailure::PasswordInvalid, nStatus);
    if (!latin1Entry)
        return std::nullopt;
    // Only the entry's converted copy is wiped here; the confirmed copy is the one returned, and
    // the caller moves it into its own wiped string.
    const CSecretWiper entryWiper(*latin1Entry);
    context.FrontEnd().AddSecret(*latin1Entry);
    std::optional<std::string> latin1Confirm =
        context.Latin1Input(strConfirm, "The new password", EFailure::PasswordInvalid, nStatus);
    if (!latin1Confirm)
        return std::nullopt;
    context.FrontEnd().AddSecret(*latin1Confirm);
    // The rule is the change's to check: here only the two copies must match.
    if (*latin1Entry != *latin1Confirm) {
        nStatus = context.Fail(ECliFailure::PasswordsDiffer, LoadString(IDS_PASSWORDS_DIFFER));
        return std::nullopt;
    }
    // Equal to the entry by now, so returning either copy gives the same password.
    return latin1Confirm;
}

CLI::App* CPasswdCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "passwd", "Change an access point's password (firmware 1.4 and later); the new one is "
                  "typed twice at the terminal or read from --new-password-file");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    // Left empty, this option means the password is prompted for; Execute decides on that
    // emptiness.
    pApp->add_option("--new-password-file", m_strNewPasswordFile,
                     "File whose first line is the new password (1 to " +
                         std::to_string(PASSWORD_MAX_CHARS) +
                         " printable Latin-1 characters, in UTF-8)")
        ->type_name("FILE");
    return pApp;
}

int CPasswdCommand::ReadFromFile(CCliContext& context, std::string& strNewPassword) const {
    // nStatus is changed only by ReadNewPasswordFile, and only when it returns nothing, so the
    // EXIT_DONE set here never reaches a failure path.
    int nStatus = EXIT_DONE;
    std::optional<std::string> password =
        ReadNewPasswordFile(context, m_strNewPasswordFile, nStatus);
    if (!password)
        return nStatus;
    strNewPassword = std::move(*password);
    return EXIT_DONE;
}

int CPasswdCommand::PromptNewPassword(CCliContext& context, std::string& strNewPassword) const {
    const CCliEnvironment& environment = context.Environment();
    std::optional<std::string> entry = environment.fnReadSecret("New password: ");
    // The second prompt is asked only after a first answer. Either prompt giving nothing, such as
    // end of input at the first one, is reported as a missing password.
    std::optional<std::string> confirm =
        entry ? environment.fnReadSecret("New password again: ") : std::nullopt;
    if (!entry || !confirm)
        return context.Fail(ECliFailure::PasswordMissing, "No new password was typed.");
    const CSecretWiper entryWiper(*entry);
    const CSecretWiper confirmWiper(*confirm);
    int nStatus = EXIT_DONE;
    std::optional<std::string> password = CheckTypedNewPassword(context, *entry, *confirm, nStatus);
    if (!password)
        return nStatus;
    strNewPassword = std::move(*password);
    return EXIT_DONE;
}

int CPasswdCommand::Execute(CCliContext& context) {
    const CCliEnvironment& environment = context.Environment();
    const bool bFromFile = !m_strNewPasswordFile.empty();
    // Prompting needs both terminal input and a reader function; a file given with the option
    // bypasses this check.
    const bool bCanPrompt = environment.bTerminalInput && environment.fnReadSecret;
    if (!bFromFile && !bCanPrompt)
        return context.Fail(ECliFailure::PasswordMissing,
                            "The new password is typed at a terminal or given with "
                            "--new-password-file FILE.");
    // Typed in UTF-8, kept by the access point in Latin-1: the bytes sent are Latin-1. A
    // file is read before anything is sent; a prompt comes after the access point's own.
    // The password's rule is ChangePassword's, checked before it writes.
    std::string strNewPassword;
    const CSecretWiper wiper(strNewPassword);
    if (bFromFile) {
        // The file is read before Open, so a refused or unreadable file ends the command before
        // the access point is contacted.
        if (const int nStatus = ReadFromFile(context, strNewPassword); nStatus != EXIT_DONE)
            return nStatus;
    }

    CAccessPoint accessPoint(context);
    // The firmware check returns the words for what this firmware cannot do; returning nothing
    // lets Open go on.
    int nStatus =
        accessPoint.Open(m_strAddress, EAccess::Write,
                         [](const CFirmwareVersion& firmware) -> std::optional<std::string> {
                             if (!SupportsPassword(firmware))
                                 return "have a password of its own";
                             return std::nullopt;
                         });
    // A failed Open skips the prompt, and its status is returned just below.
    if (nStatus == EXIT_DONE && !bFromFile)
        nStatus = PromptNewPassword(context, strNewPassword);
    if (nStatus != EXIT_DONE)
        return nStatus;

    const COutcome outcome = ChangePassword(accessPoint.Session(), strNewPassword);
    // A dry run, a journal failure, a value not taken or silence after the restart are reported
    // there; nothing back means this command reports the outcome itself.
    if (const std::optional<int> nPlanned = PlannedOutcome(context, accessPoint, outcome))
        return *nPlanned;
    // A password the rule refuses was never sent: the usage error says which rule.
    if (outcome.m_field.Broken())
        return context.Fail(outcome, NewPasswordSentence(outcome.m_field.m_eCheck));
    // An unconfirmed change may still have been made: the answer to an attempt can be
    // lost or late, and the retry, sent with the old password, is then refused.
    if (outcome.IsUnconfirmed(EStep::WritePassword))
        return context.Fail(outcome, "The access point at " + accessPoint.Address() +
                                         (outcome.IsNoAnswer()
                                              ? " did not answer while the password was changed"
                                              : " did not confirm the new password") +
                                         ": it may have taken it all the same. If the old "
                                         "password is refused, use the new one.");
    // Any remaining failure is worded by the access point's own failure report.
    if (!outcome.m_bOk)
        return accessPoint.Fail(outcome);
    context.ReportWarnings();
    if (context.Json()) {
        // Key order is kept by ordered_json: address and password_changed come first, then the
        // write report's plan, verify and snapshot.
        nlohmann::ordered_json object = {{"address", accessPoint.Address()},
                                         {"password_changed", true}};
        AddWriteReport(object, outcome);
        PrintJson(context, object);
    } else {
        context.Out() << "The password of " << accessPoint.Address() << " was changed.\n";
        PrintWriteReport(context, outcome);
    }
    return EXIT_DONE;
}

} // namespace orvan::cli
