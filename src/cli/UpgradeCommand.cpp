// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/UpgradeCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/NumberOption.h"
#include "cli/PlanOutput.h"
#include "cli/TextOutput.h"
#include "common/RegularFile.h"
#include "operations/Firmware.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "words/Words.h"

namespace orvan::cli {

namespace {

constexpr int PROGRESS_BAR_WIDTH = 30;

// The block count is the length in whole blocks plus one, so a length that is an exact multiple of
// kTftpBlockSize also counts the empty last block. The percent is computed in 64 bits so that
// nAcknowledged * 100 cannot overflow, and a zero length shows 100.
std::string ProgressBar(std::uint32_t nAcknowledged, std::uint32_t nLength) {
    const std::uint32_t nBlocks = nLength / kTftpBlockSize + 1;
    // The acknowledged bytes counted in whole blocks, capped at nBlocks.
    const std::uint32_t nSent = std::min(nAcknowledged / kTftpBlockSize, nBlocks);
    const int nPercent =
        nLength == 0 ? 100 : static_cast<int>(std::uint64_t{nAcknowledged} * 100 / nLength);
    // Example: 1500 of 3000 bytes gives 50%, so 50 * 30 / 100 = 15 '#' followed by 15 '.'.
    const int nFilled = nPercent * PROGRESS_BAR_WIDTH / 100;
    return "[" + std::string(static_cast<std::size_t>(nFilled), '#') +
           std::string(static_cast<std::size_t>(PROGRESS_BAR_WIDTH - nFilled), '.') + "] " +
           std::to_string(nPercent) + "%  block " + std::to_string(nSent) + " of " +
           std::to_string(nBlocks);
}

// Why an image that is not newer was not sent, and what sends it.
std::string NotSentSentence(const CUpgradeDecision& decision) {
    // Any action other than SkipInstalled is worded as an older image. The callers here pass only
    // SkipInstalled, or RefuseDowngrade, and each sentence ends by naming the flag that would send
    // the image.
    if (decision.m_eAction == EUpgradeAction::SkipInstalled)
        return FormatString(
                   IDS_IMAGE_ALREADY_INSTALLED,
                   {decision.m_strImageVersion, TerminalDeviceText(decision.m_strApFirmware)}) +
               " Nothing was sent: --force sends it again.";
    std::string strText =
        FormatString(IDS_IMAGE_OLDER_FIRMWARE,
                     {decision.m_strImageVersion, TerminalDeviceText(decision.m_strApFirmware)});
    // The protection sentence is added only when the decision says the older image drops
    // protection, which the --allow-downgrade help ties to firmware before 1.4.
    if (decision.m_bLosesProtection)
        strText += " " + FormatString(IDS_IMAGE_LOSES_PROTECTION, {decision.m_strImageVersion});
    return strText + " Nothing was sent: --allow-downgrade sends it.";
}

} // namespace

// An unreadable file is worded with the text of its file error; every other refusal takes the
// outcome's own text.
int RefuseImage(CCliContext& context, const CImageOutcome& image) {
    if (image.m_eFailure == EFailure::ImageUnreadable)
        return context.Fail(image, "The image file given cannot be sent (" +
                                       RegularFileErrorText(image.m_fileError) + ").");
    return context.Fail(image, OutcomeText(image));
}

CLI::App* CUpgradeCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "upgrade", "Send a firmware image to an access point, checked first as the upgrade "
                   "dialog checks it");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_option("IMAGE", m_strImage, "The firmware image file (image and checksum)")
        ->type_name("FILE")
        ->required();
    // The option writes through m_nTftpPort, the reference to the global port, so the value lands
    // where the rest of the run reads the port.
    AddNumberOption(*pApp, "--tftp-port", m_nTftpPort,
                    "UDP port the access point takes firmware images on")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    pApp->add_flag("--allow-downgrade", m_bAllowDowngrade,
                   "Send an image older than the firmware the access point runs (firmware "
                   "before 1.4 has no password and no MAC access control)");
    pApp->add_flag("--force", m_bForce,
                   "Send an image of the version the access point runs already");
    return pApp;
}

int CUpgradeCommand::Execute(CCliContext& context) {
    // The file is checked before the access point is asked anything: what it is, whether
    // it can be read, its size, its version text and its checksum.
    if (const CImageOutcome checked = LoadFirmwareImage(m_strImage, {}); !checked.m_bOk)
        return RefuseImage(context, checked);

    // Opening for writing; any status other than EXIT_DONE is the open's own failure, returned as
    // it is.
    CAccessPoint accessPoint(context);
    const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write);
    if (nStatus != EXIT_DONE)
        return nStatus;
    // Now against the firmware the access point runs.
    const CImageOutcome image =
        LoadFirmwareImage(m_strImage, accessPoint.Session().FirmwareVersion());
    // The second load repeats the checks with the access point's firmware version, which adds the
    // version rule the first load could not apply.
    if (!image.m_bOk)
        return RefuseImage(context, image);
    // Warnings are reported only once both loads have passed, and before the transfer starts.
    context.ReportWarnings();

    // The progress callback ignores the step and narrows both counts to 32 bits for ProgressBar.
    const CUpgradeOutcome outcome =
        UpgradeFirmware(accessPoint.Session(), image, {m_bAllowDowngrade, m_bForce},
                        [&](EStep, long long nDone, long long nTotal) {
                            context.Progress("Upgrading " + accessPoint.Address() + " " +
                                             ProgressBar(static_cast<std::uint32_t>(nDone),
                                                         static_cast<std::uint32_t>(nTotal)));
                        });
    // The progress line is ended before any result or failure is printed after it.
    context.EndProgress();
    // When PlannedOutcome gives a status, the command ends with it before the decision is looked
    // at.
    if (const std::optional<int> nPlanned = PlannedOutcome(context, accessPoint, outcome))
        return *nPlanned;
    const CUpgradeDecision& decision = outcome.m_decision;
    // A refused downgrade is reported before m_bOk is examined, with the sentence that names
    // --allow-downgrade.
    if (decision.m_eAction == EUpgradeAction::RefuseDowngrade)
        return context.Fail(EFailure::ImageOlderFirmware, NotSentSentence(decision));
    if (!outcome.m_bOk) {
        // Silent at the reads or the snapshot before the transfer: nothing was sent, and it
        // fails as any command on a silent access point.
        if (outcome.IsNoAnswer() && !outcome.WasDone(EStep::Transfer))
            return accessPoint.Fail(outcome);
        // What the access point holds afterwards, when it was read back, follows the reason.
        const nlohmann::ordered_json held = HeldReport(outcome);
        // Once the transfer has begun, silence is worded by the TFTP outcome. An unanswered
        // request gets the no-answer text and any other silence gets the failed-transfer text;
        // both carry what the access point was read back to hold.
        if (outcome.IsNoAnswer())
            return context.Fail(
                outcome,
                WithHeld(LoadString(outcome.m_eTransfer == ETftpOutcome::RequestUnanswered
                                        ? IDS_TFTP_NO_ANSWER
                                        : IDS_TFTP_TRANSFER_FAILED),
                         outcome),
                held);
        // The access point (or a plain TFTP server at its address) said why.
        if (outcome.m_eTransfer == ETftpOutcome::PeerError && !outcome.m_strPeerText.empty())
            return context.Fail(outcome.m_eFailure,
                                WithHeld("The access point at " + accessPoint.Address() +
                                             " refused the firmware transfer: \"" +
                                             TerminalDeviceText(outcome.m_strPeerText) + "\".",
                                         outcome),
                                held);
        // A run that ended without the engine's end ran out of time.
        const std::string strDetail = outcome.m_strDetail.empty() && !outcome.m_eTransfer
                                          ? std::string("the transfer took too long")
                                          : outcome.m_strDetail;
        // Every remaining failure uses the outcome's text with its detail, or with the timeout
        // wording chosen just above when there was no detail and no transfer outcome.
        return context.Fail(outcome.m_eFailure,
                            WithHeld(WithDetail(OutcomeText(outcome), strDetail), outcome), held);
    }

    // A skipped image counts as success even though nothing was sent. JSON then says completed
    // false and already_installed true, and the text prints the not-sent sentence in place of the
    // completion message.
    const bool bInstalled = decision.m_eAction == EUpgradeAction::SkipInstalled;
    if (context.Json()) {
        nlohmann::ordered_json object = {{"address", accessPoint.Address()},
                                         {"image", JsonOutsideText(m_strImage)},
                                         {"version", decision.m_strImageVersion},
                                         {"firmware", JsonDeviceText(decision.m_strApFirmware)},
                                         {"bytes", outcome.m_nImageBytes},
                                         {"completed", !bInstalled},
                                         {"already_installed", bInstalled}};
        // JSON always gets the write report, even for a skipped image; the text path prints it
        // only after a completed transfer.
        AddWriteReport(object, outcome);
        PrintJson(context, object);
    } else {
        context.Out() << (bInstalled ? NotSentSentence(decision) : LoadString(IDS_UPGRADE_COMPLETE))
                      << '\n';
        if (!bInstalled)
            PrintWriteReport(context, outcome);
    }
    return EXIT_DONE;
}

} // namespace orvan::cli
