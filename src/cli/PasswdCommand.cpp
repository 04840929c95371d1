#include "cli/PasswdCommand.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/SecretInput.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan::cli {

namespace {

std::string NewPasswordSentence(ENewPasswordCheck eCheck) {
    switch (eCheck) {
    case ENewPasswordCheck::Differ:
        return LoadString(IDS_PASSWORDS_DIFFER);
    case ENewPasswordCheck::Empty:
        return LoadString(IDS_PASSWORD_EMPTY);
    case ENewPasswordCheck::TooLong:
        return DeviceTextSentence(EDeviceTextField::Password, ERuleCheck::PasswordTooLong,
                                  "The new password");
    default:
        return DeviceTextSentence(EDeviceTextField::Password, ERuleCheck::DeviceTextBadChar,
                                  "The new password");
    }
}

} // namespace

CLI::App* CPasswdCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "passwd", "Change an access point's password (firmware 1.4 and later); the new one is "
                  "typed twice at the terminal or read from --new-password-file");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_option("--new-password-file", m_strNewPasswordFile,
                     "File whose first line is the new password (1 to " +
                         std::to_string(PASSWORD_MAX_CHARS) +
                         " printable Latin-1 characters, in UTF-8)")
        ->type_name("FILE");
    return pApp;
}

int CPasswdCommand::Execute(CCliContext& context) {
    const CCliEnvironment& environment = context.Environment();
    const bool bFromFile = !m_strNewPasswordFile.empty();
    const bool bCanPrompt = environment.bTerminalInput && environment.fnReadSecret;
    if (!bFromFile && !bCanPrompt)
        return context.Fail(EXIT_USAGE, "The new password is typed at a terminal or given with "
                                        "--new-password-file FILE.");
    // Typed in UTF-8, kept by the access point in Latin-1: the bytes sent are Latin-1.
    std::string strNewPassword;
    int nStatus = EXIT_DONE;
    if (bFromFile) {
        std::string strLine;
        std::string strError;
        if (!ReadFirstLine(m_strNewPasswordFile, strLine, strError))
            return context.Fail(
                EXIT_USAGE,
                "The file given to --new-password-file could not be read: " + strError + ".");
        context.FrontEnd().AddSecret(strLine);
        const std::optional<std::string> latin1 = context.Latin1Input(
            strLine, "The new password in the file given to --new-password-file", nStatus);
        if (!latin1)
            return nStatus;
        strNewPassword = *latin1;
        context.FrontEnd().AddSecret(strNewPassword);
        const ENewPasswordCheck eCheck = CheckNewPassword(strNewPassword, strNewPassword);
        if (eCheck != ENewPasswordCheck::Ok)
            return context.Fail(EXIT_USAGE, NewPasswordSentence(eCheck));
    }

    CAccessPoint accessPoint(context);
    nStatus = accessPoint.Open(m_strAddress, EAccess::Write, [&](const CFirmwareVersion& firmware) {
        if (!SupportsPassword(firmware))
            return context.Fail(EXIT_USAGE,
                                accessPoint.FirmwareSentence("have a password of its own"));
        return static_cast<int>(EXIT_DONE);
    });
    if (nStatus != EXIT_DONE)
        return nStatus;

    if (!bFromFile) {
        const std::optional<std::string> entry = environment.fnReadSecret("New password: ");
        const std::optional<std::string> confirm =
            entry ? environment.fnReadSecret("New password again: ") : std::nullopt;
        if (!entry || !confirm)
            return context.Fail(EXIT_USAGE, "No new password was typed.");
        context.FrontEnd().AddSecret(*entry);
        context.FrontEnd().AddSecret(*confirm);
        const std::optional<std::string> latin1Entry =
            context.Latin1Input(*entry, "The new password", nStatus);
        if (!latin1Entry)
            return nStatus;
        const std::optional<std::string> latin1Confirm =
            context.Latin1Input(*confirm, "The new password", nStatus);
        if (!latin1Confirm)
            return nStatus;
        context.FrontEnd().AddSecret(*latin1Confirm);
        const ENewPasswordCheck eCheck = CheckNewPassword(*latin1Entry, *latin1Confirm);
        if (eCheck != ENewPasswordCheck::Ok)
            return context.Fail(EXIT_USAGE, NewPasswordSentence(eCheck));
        strNewPassword = *latin1Confirm;
    }

    // An unconfirmed change may still have been made: the answer to an attempt can be
    // lost or late, and the retry, sent with the old password, is then refused.
    if (!accessPoint.Manager().SetPassword(strNewPassword)) {
        const int nError = accessPoint.Manager().GetLastError();
        return context.Fail(ExitStatusOfSnmpError(nError),
                            "The access point at " + accessPoint.Address() +
                                (nError == SNMP_RESULT_TIMEOUT
                                     ? " did not answer while the password was changed"
                                     : " did not confirm the new password") +
                                ": it may have taken it all the same. If the old password is "
                                "refused, use the new one.");
    }
    context.ReportWarnings();
    if (context.Json())
        PrintJson(context, {{"address", accessPoint.Address()}, {"password_changed", true}});
    else
        context.Out() << "The password of " << accessPoint.Address() << " was changed.\n";
    return EXIT_DONE;
}

} // namespace orvan::cli
