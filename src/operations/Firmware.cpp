// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Firmware.h"

#include <algorithm>

#include "common/FirmwareVersion.h"
#include "common/RegularFile.h"
#include "firmware/FirmwareImage.h"
#include "firmware/TftpPollDriver.h"
#include "operations/PlanSupport.h"
#include "operations/SessionAccess.h"

namespace orvan {

namespace {

// Maps each failed image check to the failure the outcome reports. Ok leaves the switch and gives
// EFailure::None, which LoadFirmwareImage never uses because it calls this only when the check is
// not Ok.
EFailure ImageCheckFailure(EImageCheck eCheck) {
    switch (eCheck) {
    case EImageCheck::BadSize:
        return EFailure::ImageBadSize;
    case EImageCheck::NoVersion:
        return EFailure::ImageNoVersion;
    case EImageCheck::VersionRefused:
        return EFailure::ImageVersionRefused;
    case EImageCheck::BadChecksum:
        return EFailure::ImageBadChecksum;
    case EImageCheck::Ok:
        break;
    }
    return EFailure::None;
}

} // namespace

// Checks run in order and stop at the first that fails: the path's kind, the file read, then the
// image's contents against the access point's firmware text. Only an image that passes all of them
// succeeds.
CImageOutcome LoadFirmwareImage(const std::string& strPath, const std::string& strApFirmware) {
    CImageOutcome outcome;
    // A path refused here is never opened, so m_fileError stays clear and no ReadFile step is
    // recorded.
    if (!IsSendableImagePath(strPath)) {
        outcome.Fail(EFailure::ImageIsConfiguration);
        return outcome;
    }
    std::string strBytes;
    outcome.m_fileError = ReadRegularFile(strPath, kMaxImageFileSize, strBytes);
    // A file over kMaxImageFileSize counts as read, and its error is cleared. It then fails as
    // ImageBadSize, the same failure as an image of the wrong size, instead of ImageUnreadable.
    if (outcome.m_fileError == std::errc::file_too_large) {
        outcome.m_fileError.clear();
        outcome.Record(EStep::ReadFile, true);
        outcome.Fail(EFailure::ImageBadSize);
        return outcome;
    }
    // Any other read error fails as ImageUnreadable and keeps m_fileError for the message.
    if (!outcome.Record(EStep::ReadFile, !outcome.m_fileError)) {
        outcome.Fail(EFailure::ImageUnreadable);
        return outcome;
    }
    outcome.m_file.assign(strBytes.begin(), strBytes.end());
    // The check's result and version are stored even when the check fails, so a front end can name
    // the version of an image it refuses.
    const CImageCheck check = CheckImageFile(outcome.m_file, strApFirmware);
    outcome.m_eCheck = check.m_eCheck;
    outcome.m_version = check.m_version;
    if (check.m_eCheck != EImageCheck::Ok) {
        outcome.Fail(ImageCheckFailure(check.m_eCheck));
        return outcome;
    }
    outcome.Succeed();
    return outcome;
}

// A version of major 2 and minor 1 gives "2.1". With no version found, the empty text is what the
// decision and the plan carry.
std::string ImageVersionText(const CImageOutcome& image) {
    if (!image.m_version)
        return {};
    return std::to_string(image.m_version->nMajor) + "." + std::to_string(image.m_version->nMinor);
}

// Only the CUpgradeRule part of the decision is assigned, through the base reference, so the two
// version texts set above stay. Without an image version, the rule fields keep their defaults.
CUpgradeDecision DecideUpgrade(const CImageOutcome& image, const std::string& strApFirmware,
                               const CUpgradePolicy& policy) {
    CUpgradeDecision decision;
    decision.m_strImageVersion = ImageVersionText(image);
    decision.m_strApFirmware = strApFirmware;
    if (image.m_version)
        static_cast<CUpgradeRule&>(decision) =
            DecideUpgrade(FirmwareVersionOf(image.m_version->nMajor, image.m_version->nMinor),
                          ParseFirmwareVersion(strApFirmware), policy);
    return decision;
}

// The decision is made first with the default policy. If that sends, m_eSentWith stays None.
// Otherwise Force alone is tried before AllowDowngrade alone, so Force is named when either option
// would send.
CUpgradePlan PlanUpgrade(const CImageOutcome& image, const std::string& strApFirmware) {
    CUpgradePlan plan;
    plan.m_decision = DecideUpgrade(image, strApFirmware, {});
    if (plan.m_decision.m_eAction == EUpgradeAction::Send)
        return plan;
    const auto sends = [&](const CUpgradePolicy& policy) {
        return DecideUpgrade(image, strApFirmware, policy).m_eAction == EUpgradeAction::Send;
    };
    if (sends({.m_bAllowDowngrade = false, .m_bForce = true}))
        plan.m_eSentWith = EUpgradeOption::Force;
    else if (sends({.m_bAllowDowngrade = true, .m_bForce = false}))
        plan.m_eSentWith = EUpgradeOption::AllowDowngrade;
    return plan;
}

// The Transfer step is confirmed only for Completed. No engine end, or an expired deadline, fails
// as TransferFailed before the switch, even when the engine reported Completed.
CUpgradeOutcome UpgradeOutcomeOf(std::optional<ETftpOutcome> eTransfer, bool bDeadlineExpired) {
    CUpgradeOutcome outcome;
    outcome.m_eTransfer = eTransfer;
    outcome.Record(EStep::Transfer, eTransfer == ETftpOutcome::Completed);
    if (!eTransfer || bDeadlineExpired) {
        outcome.Fail(EFailure::TransferFailed);
        return outcome;
    }
    switch (*eTransfer) {
    case ETftpOutcome::Completed:
        outcome.Succeed();
        break;
    case ETftpOutcome::NoImage:
        outcome.Fail(EFailure::TransferNoImage);
        break;
    case ETftpOutcome::NoAddress:
        outcome.Fail(EFailure::TransferNoAddress);
        break;
    case ETftpOutcome::PeerError:
        outcome.Fail(EFailure::TransferFailed);
        break;
    case ETftpOutcome::RequestUnanswered:
        // A request that was never answered carries SNMP_RESULT_TIMEOUT, so front ends report it
        // as they report an access point that does not answer SNMP.
        outcome.Fail(EFailure::TransferNoAnswer, SNMP_RESULT_TIMEOUT);
        break;
    case ETftpOutcome::BlockUnacknowledged:
        // The transfer had begun: the access point stopped answering part-way.
        outcome.Fail(EFailure::TransferFailed, SNMP_RESULT_TIMEOUT);
        break;
    }
    return outcome;
}

static CUpgradeOutcome TransferImage(CSession& session, const CImageOutcome& image,
                                     const CUpgradeDecision& decision,
                                     const FnProgress& fnProgress);

// Runs a CHostedUpgrade with the transfer in line. When Begin does not send (refused, skipped,
// declined, dry run or failed), its outcome is returned as it is.
static CUpgradeOutcome UpgradeFirmwareUnnoted(CSession& session, const CImageOutcome& image,
                                              const CUpgradePolicy& policy,
                                              const FnProgress& fnProgress) {
    CUpgradeOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (!image.m_bOk) {
        outcome.Fail(EFailure::TransferNoImage);
        return outcome;
    }
    CHostedUpgrade upgrade(session);
    outcome = upgrade.Begin(image, policy);
    if (!upgrade.Sends())
        return outcome;
    CUpgradeOutcome sent = TransferImage(session, image, outcome.m_decision, fnProgress);
    return upgrade.Finish(std::move(sent));
}

CHostedUpgrade::CHostedUpgrade(CSession& session) : m_session(session) {}

CHostedUpgrade::~CHostedUpgrade() = default;

// m_pWrite is reset first, so after a failed or non-sending Begin, Sends() is false even if an
// earlier Begin left a write.
CUpgradeOutcome CHostedUpgrade::Begin(const CImageOutcome& image, const CUpgradePolicy& policy) {
    CUpgradeOutcome outcome;
    m_pWrite.reset();
    if (!m_session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    if (!image.m_bOk) {
        outcome.Fail(EFailure::TransferNoImage);
        return outcome;
    }
    // Decided against the firmware the access point reported when it was opened, the
    // version the engine checks the image against too.
    const CUpgradeDecision decision = DecideUpgrade(image, m_session.FirmwareVersion(), policy);
    outcome.m_decision = decision;
    m_outcome.m_decision = decision;
    CSnmpManager& manager = CSessionAccess::Manager(m_session);
    const std::optional<CAPConfig> config = manager.GetConfigurationValues();
    // Without the current settings no plan can be made. The failure keeps the manager's last
    // error.
    if (!outcome.Record(EStep::ReadSettings, config.has_value())) {
        outcome.Fail(EFailure::ReadSettingsFailed, manager.GetLastError());
        return Noted(m_session, outcome);
    }
    CPlan plan = NewPlan(m_session, EPlanOperation::Upgrade, *config);
    plan.m_strImageVersion = decision.m_strImageVersion;
    CPlanItem item =
        PlanItem(ITEM_FIRMWARE, m_session.FirmwareVersion(), decision.m_strImageVersion);
    // The firmware item counts as changed unless the installed version is skipped. A refused
    // downgrade stays in the plan, marked with its refusal.
    item.m_bChanged = decision.m_eAction != EUpgradeAction::SkipInstalled;
    if (decision.m_eAction == EUpgradeAction::RefuseDowngrade)
        item.m_eRefusal = EPlanRefusal::DowngradeRefused;
    plan.m_items.push_back(std::move(item));
    // An older image flags the plan as a downgrade. When it loses protection, the password and MAC
    // access control are listed as removed.
    if (decision.m_eAge == EImageAge::Older) {
        plan.m_flags.push_back(EPlanFlag::Downgrade);
        if (decision.m_bLosesProtection)
            plan.m_removed = {"password", "mac_access_control"};
    }
    if (decision.m_eAction != EUpgradeAction::SkipInstalled)
        AddRestart(plan, {});
    auto pWrite = std::make_unique<CPlannedWrite>(m_session, std::move(plan));
    // SkipInstalled succeeds with the plan shown and nothing written. m_pWrite stays empty, so
    // Sends() is false.
    if (decision.m_eAction == EUpgradeAction::SkipInstalled) {
        outcome.m_pPlan = std::make_shared<CPlan>(pWrite->Plan());
        outcome.m_bPlanOnly = m_session.PlanOnly();
        outcome.Succeed();
        return Noted(m_session, outcome);
    }
    // The planned write reviews the plan and takes the snapshot. ImageOlderFirmware is the failure
    // it reports for a refused item. When it declines, the outcome is final and no write is kept.
    if (!pWrite->Begin(outcome, EFailure::ImageOlderFirmware))
        return Noted(m_session, outcome);
    m_pWrite = std::move(pWrite);
    m_outcome = Noted(m_session, outcome);
    return m_outcome;
}

// Begin's steps, confirmations and diagnostics are placed before the transfer's, so they read in
// order, and Begin's decision replaces the one in sent. The acknowledged byte count is passed only
// when the engine ended (-1 otherwise). Resetting m_pWrite makes a second Finish return its input
// unchanged.
CUpgradeOutcome CHostedUpgrade::Finish(CUpgradeOutcome sent) {
    if (!m_pWrite)
        return sent;
    sent.m_done.insert(sent.m_done.begin(), m_outcome.m_done.begin(), m_outcome.m_done.end());
    sent.m_confirmed.insert(sent.m_confirmed.begin(), m_outcome.m_confirmed.begin(),
                            m_outcome.m_confirmed.end());
    sent.m_diagnostics.insert(sent.m_diagnostics.begin(), m_outcome.m_diagnostics.begin(),
                              m_outcome.m_diagnostics.end());
    sent.m_decision = m_outcome.m_decision;
    m_pWrite->Finish(sent, EReadBackWait::AfterRestart,
                     sent.m_eTransfer ? static_cast<long long>(sent.m_nBytesAcknowledged) : -1,
                     sent.m_nImageBytes);
    m_pWrite.reset();
    return Noted(m_session, sent);
}

// Builds the outcome from the engine's end as UpgradeFirmware does, with no deadline counted as
// expired.
CUpgradeOutcome CHostedUpgrade::Finish(ETftpOutcome eTransfer, std::uint32_t nAcknowledged,
                                       std::uint32_t nImageBytes) {
    CUpgradeOutcome sent = UpgradeOutcomeOf(eTransfer, false);
    sent.m_nBytesAcknowledged = nAcknowledged;
    sent.m_nImageBytes = nImageBytes;
    return Finish(std::move(sent));
}

// Sends the image; the plan was made and reviewed.
static CUpgradeOutcome TransferImage(CSession& session, const CImageOutcome& image,
                                     const CUpgradeDecision& decision,
                                     const FnProgress& fnProgress) {
    CUpgradeOutcome outcome;
    const CTimings& timings = session.Timings();
    CTftpPollDriver driver(timings);
    std::uint32_t nBytesAcknowledged = 0;
    // The handler keeps the last acknowledged count, so the outcome reports how far a transfer got
    // even when it fails.
    driver.SetProgressHandler([&](std::uint32_t nAcknowledged, std::uint32_t nLength) {
        nBytesAcknowledged = nAcknowledged;
        if (fnProgress)
            fnProgress(EStep::Transfer, nAcknowledged, nLength);
    });
    std::string strError;
    if (!driver.Open("", strError)) {
        outcome.Fail(EFailure::SocketFailed);
        outcome.m_strDetail = strError;
        return outcome;
    }
    if (!driver.LoadImage(image.m_file, session.FirmwareVersion())) {
        outcome.Fail(EFailure::TransferNoImage);
        return outcome;
    }
    // The engine gives up by itself after its attempts; the deadline only bounds the run
    // should it not.
    const long long nBlocks = static_cast<long long>(image.m_file.size() / kTftpBlockSize) + 2;
    const long long nDeadlineMs =
        (nBlocks + 1) * kTftpMaxAttempts * timings.nTftpRetryMs + timings.nTftpFinishMs + 10000;
    const CTftpRunResult result =
        driver.Run(session.Address(), session.Settings().nTftpPort,
                   static_cast<int>(std::min<long long>(nDeadlineMs, 24LL * 3600 * 1000)));
    // The trailer is left out, so m_nImageBytes is in the same units as the progress and the
    // acknowledged count.
    const std::size_t nImageBytes = image.m_file.size() - kImageTrailerSize;
    outcome = UpgradeOutcomeOf(result.oOutcome, result.bDeadlineExpired);
    outcome.m_decision = decision;
    outcome.m_nImageBytes = static_cast<std::uint32_t>(nImageBytes);
    outcome.m_nBytesAcknowledged = nBytesAcknowledged;
    // When the deadline expired, the engine's error text is dropped and only TransferFailed is
    // reported.
    outcome.m_strDetail = result.bDeadlineExpired ? std::string() : result.strError;
    if (result.oOutcome == ETftpOutcome::PeerError)
        outcome.m_strPeerText = driver.Engine().PeerErrorText();
    return outcome;
}

CUpgradeOutcome UpgradeFirmware(CSession& session, const CImageOutcome& image,
                                const CUpgradePolicy& policy, const FnProgress& fnProgress) {
    return Noted(session, UpgradeFirmwareUnnoted(session, image, policy, fnProgress));
}

} // namespace orvan
